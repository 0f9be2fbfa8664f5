/*
 * Keeps an ascending list of the store's lines that match a pattern, and serves it as rows.
 * SetPattern starts from nothing; CatchUp then scans from the last decided line to the store's
 * end, at once or on a worker, and Take adds either result to the same lists. m_matching holds the
 * matches, m_lines those of them that the row map given to SetShownRows shows. A store change must
 * sit between BeforeStoreChange and AfterStoreChange, since the lists hold store indexes and a
 * worker reads the store's text.
 */
#include "search/SearchFilter.h"

#include "document/SizeText.h"
#include "render/LineNumbers.h"
#include "search/SkippedLinesText.h"
#include "textstore/TextStore.h"

#include <algorithm>
#include <span>

namespace {

// Takes the lines from `from` on out of lines (ascending), to be decided again.
void ForgetFrom(std::vector<std::int32_t>& lines, std::int32_t from)
{
    lines.erase(std::lower_bound(lines.begin(), lines.end(), from), lines.end());
}

} // namespace

CSearchFilter::CSearchFilter(const CTextStore& store, QObject* parent)
    : QObject(parent)
    , m_store(store)
{
}

CSearchFilter::~CSearchFilter()
{
    StopWorker();
}

void CSearchFilter::SetStartOverLines(const std::vector<std::int64_t>* startOverLines)
{
    m_startOverLines = startOverLines;
}

bool CSearchFilter::SetPattern(
    const std::string& pattern, PatternKind kind, bool matchCase, QString* error)
{
    if (pattern.empty()) {
        Clear();
        return true;
    }
    // Made before anything is touched, so that a pattern the engine refuses leaves the old
    // matcher, its lines and even a running search as they were.
    MatcherResult made = MakeMatcher(pattern, kind, matchCase);
    if (made.Matcher == nullptr) {
        if (error != nullptr)
            *error = QString::fromStdString(made.Error);
        return false;
    }
    StopWorker();
    m_matcher = std::move(made.Matcher);
    m_matching.clear();
    m_lines.clear();
    m_skipped.clear();
    m_decidedTo = 0;
    m_lastLength = -1;
    // The lists are empty now, so earlier drops have nothing to shift; only later ones count.
    m_droppedSeen = m_store.DroppedLines;
    m_percent = 0;
    CatchUp();
    Q_EMIT LinesChanged();
    return true;
}

void CSearchFilter::Clear()
{
    StopWorker();
    m_matcher.reset();
    m_matching.clear();
    m_lines.clear();
    m_skipped.clear();
    m_decidedTo = 0;
    m_lastLength = -1;
    SetPercent(0);
    Q_EMIT LinesChanged();
}

QString CSearchFilter::StatusText() const
{
    if (!m_matcher)
        return {};
    const QString found = IsSearching() ? QStringLiteral("searching ... %1%").arg(m_percent)
        : m_lines.size() == 1           ? QStringLiteral("1 matching line")
                                        : QStringLiteral("%1 matching lines")
                                    .arg(GroupedNumber(static_cast<std::int64_t>(m_lines.size())));
    const QString skipped = SkippedText();
    return skipped.isEmpty() ? found : found + QStringLiteral("; ") + skipped;
}

QString CSearchFilter::SkippedText() const
{
    if (m_skipped.empty())
        return {};
    const std::span<const std::int64_t> startOvers = m_startOverLines != nullptr
        ? std::span<const std::int64_t>(*m_startOverLines)
        : std::span<const std::int64_t>();
    // Skipped lines are store indexes, counted from the oldest line kept: with 1000 lines dropped,
    // index 5 goes to ShownLineNumber as 1005.
    const std::int64_t first
        = ShownLineNumber(startOvers, m_store.DroppedLines + m_skipped.front());
    return SkippedLinesText(
        static_cast<std::int64_t>(m_skipped.size()), first, QStringLiteral("the pattern"));
}

void CSearchFilter::BeforeStoreChange()
{
    // What the worker decided is taken while the store still holds the text it read, because Take
    // asks the store for the last decided line's length.
    StopWorker();
}

void CSearchFilter::AfterStoreChange()
{
    if (!m_matcher)
        return;
    const std::size_t before = m_lines.size();
    // Drops come first: CatchUp compares m_decidedTo with the new line count, so it must already
    // be in the new indexes.
    TakeDroppedLines();
    CatchUp();
    if (m_lines.size() != before || m_store.DroppedLines != m_droppedSeen)
        Q_EMIT LinesChanged();
    m_droppedSeen = m_store.DroppedLines;
}

void CSearchFilter::TakeDroppedLines()
{
    const std::int64_t dropped = m_store.DroppedLines - m_droppedSeen;
    if (dropped <= 0)
        return;
    // Every index moves down by what was dropped; the lines that fell out go.
    DropScannedLines(m_matching, dropped);
    m_droppedRows += DropScannedLines(m_lines, dropped);
    DropScannedLines(m_skipped, dropped);
    // With 250 lines decided, a drop of 100 leaves 150 decided; a drop of 250 or more leaves none,
    // and so no last line to compare.
    if (dropped >= m_decidedTo) {
        m_decidedTo = 0;
        m_lastLength = -1;
    } else {
        m_decidedTo = static_cast<std::int32_t>(m_decidedTo - dropped);
    }
}

void CSearchFilter::CatchUp()
{
    if (!m_matcher || IsSearching())
        return;
    const std::int32_t end = std::max(m_store.LineCount, 0);
    // The same line count and the same length of the last line are taken to mean that nothing is
    // new.
    if (m_decidedTo == end && (end == 0 || m_store.LineLength(end - 1) == m_lastLength))
        return;
    // The line that was last may have grown since it was decided: it is matched again.
    const std::int32_t from = std::clamp(m_decidedTo - 1, 0, end);
    ForgetFrom(m_matching, from);
    ForgetFrom(m_lines, from);
    ForgetFrom(m_skipped, from);
    m_decidedTo = from;
    const std::int64_t bytes = end == 0 || from == end
        ? 0
        : m_store.LineStart(end - 1) + m_store.LineLength(end - 1) - m_store.LineStart(from);
    if (bytes > INLINE_BYTES) {
        m_share = { m_store.LineStart(from), bytes };
        StartWorker(from, end);
        return;
    }
    LineScanControl control = Control;
    control.Cancel = nullptr;
    control.Progress = {};
    control.Threads = 1;
    LineScanResult result = ScanLines(m_store, *m_matcher, from, end, control);
    Take(result);
}

void CSearchFilter::StartWorker(std::int32_t from, std::int32_t end)
{
    m_workerResult = {};
    SetPercent(m_share.Percent(0));
    // The job holds its own share of the matcher and a copy of Control, so a change to Control
    // reaches only later scans.
    m_scan.Start(
        [this, matcher = m_matcher, control = Control, from, end](
            const std::atomic<bool>& cancel, const CBackgroundScan::Progress& progress) {
            LineScanControl scan = control;
            scan.Cancel = &cancel;
            scan.Progress = progress;
            m_workerResult = ScanLines(m_store, *matcher, from, end, scan);
        },
        [this](int percent) { SetPercent(m_share.Percent(percent)); }, [this] { OnWorkerDone(); });
    Q_EMIT StatusChanged(StatusText());
}

bool CSearchFilter::StopWorker()
{
    if (!m_scan.Stop())
        return false;
    Take(m_workerResult);
    return true;
}

void CSearchFilter::OnWorkerDone()
{
    Take(m_workerResult);
    // Whatever arrived while the worker ran is matched now.
    CatchUp();
    Q_EMIT LinesChanged();
    Q_EMIT StatusChanged(StatusText());
}

void CSearchFilter::SetShownRows(const CRowMap* rows)
{
    StopWorker();
    m_shownRows = rows;
    m_lines.clear();
    // m_matching does not depend on the shown rows, so lines already decided are only filtered
    // again, not matched again.
    TakeShown(0);
    // Whatever the stopped worker left undecided is matched again.
    CatchUp();
    Q_EMIT LinesChanged();
    Q_EMIT StatusChanged(StatusText());
}

bool CSearchFilter::IsShown(std::int32_t line) const
{
    return m_shownRows == nullptr || m_shownRows->ShowsLine(m_store, line);
}

void CSearchFilter::TakeShown(std::size_t from)
{
    for (std::size_t at = from; at < m_matching.size(); ++at) {
        if (IsShown(m_matching[at]))
            m_lines.push_back(m_matching[at]);
    }
}

void CSearchFilter::Take(LineScanResult& result)
{
    // Matches from before this point have already been through IsShown; only the new ones are
    // tested and appended.
    const std::size_t known = m_matching.size();
    m_matching.insert(m_matching.end(), result.Lines.begin(), result.Lines.end());
    TakeShown(known);
    m_skipped.insert(m_skipped.end(), result.Skipped.begin(), result.Skipped.end());
    m_decidedTo = std::max(m_decidedTo, result.ScannedTo);
    m_lastLength = m_decidedTo > 0 ? m_store.LineLength(m_decidedTo - 1) : -1;
    if (!IsSearching())
        Q_EMIT StatusChanged(StatusText());
}

void CSearchFilter::SetPercent(int percent)
{
    if (percent == m_percent)
        return;
    m_percent = percent;
    Q_EMIT StatusChanged(StatusText());
}

std::int32_t CSearchFilter::RowCount(const CTextStore&) const
{
    return static_cast<std::int32_t>(m_lines.size());
}

std::int32_t CSearchFilter::LineOfRow(const CTextStore&, std::int32_t row) const
{
    return m_lines[static_cast<std::size_t>(row)];
}

std::int32_t CSearchFilter::RowAtOrAfter(const CTextStore&, std::int32_t line) const
{
    return static_cast<std::int32_t>(
        std::lower_bound(m_lines.begin(), m_lines.end(), line) - m_lines.begin());
}

std::int64_t CSearchFilter::DroppedRows(const CTextStore&) const
{
    // Clear and SetPattern leave this total alone, so it runs on from one pattern to the next.
    return m_droppedRows;
}
