/*
 * Applies a log's filter rules to its store and maps rows to lines for the view. SetRules compiles
 * the rules, and CatchUp decides the lines they have not covered yet, at once when there is little
 * text and otherwise on a worker that fills m_pending. Until that is complete the view goes on
 * reading m_shown, or all lines; ShowDecided then puts the new result in place and signals it. A
 * change to the store has to be enclosed by BeforeStoreChange and AfterStoreChange, which stop the
 * worker and let it go on from what it had decided.
 */
#include "search/FilterStack.h"

#include "document/SizeText.h"
#include "render/LineNumbers.h"
#include "search/SkippedLinesText.h"
#include "textstore/TextStore.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>

CFilterStack::CFilterStack(const CTextStore& store, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_droppedSeen(store.DroppedLines)
{
}

CFilterStack::~CFilterStack()
{
    // The worker writes into m_pending and calls back into this object, so it must end before the
    // members go.
    m_scan.Stop();
}

void CFilterStack::SetStartOverLines(const std::vector<std::int64_t>* startOverLines)
{
    // Only the pointer is kept: the vector must outlive its use here, and null means there are no
    // start-overs.
    m_startOverLines = startOverLines;
}

void CFilterStack::SetRules(const FilterRules& rules)
{
    // The worker holds a bare pointer to *m_pending, so it is stopped before that is reset.
    m_scan.Stop();
    m_pending.reset();
    m_rules = rules;
    CompileRules();
    // m_shown may stay on view until the new rules have decided, but its counts belong to the
    // former rules and must not be told as the new ones'.
    m_shownByRulesInForce = false;
    m_percent = 0;
    if (m_inForce.empty()) {
        m_allLines = true;
        m_shown = {};
        Q_EMIT RowsChanged();
        Q_EMIT StatusChanged(StatusText());
        return;
    }
    m_pending = std::make_unique<CFilterLines>(m_inForce, m_rules.ContextLines);
    m_share = {};
    CatchUp();
    // A decision made at once has already signalled through ShowDecided. A worker that starts at
    // the percent already set signals nothing, so its start is told here.
    if (IsWorking())
        Q_EMIT StatusChanged(StatusText());
}

void CFilterStack::CompileRules()
{
    m_ruleErrors.assign(m_rules.Rules.size(), QString());
    // Maps each rule to its place in m_inForce, or -1. With the first of three rules disabled and
    // the others valid, it holds -1, 0, 1.
    m_inForceIndex.assign(m_rules.Rules.size(), -1);
    m_inForce.clear();
    for (std::size_t i = 0; i < m_rules.Rules.size(); ++i) {
        const FilterRule& rule = m_rules.Rules[i];
        if (IsTimeAction(rule.Action)) {
            QString error;
            std::optional<RuleInForce> placed = PlaceTimeRule(rule, error);
            m_ruleErrors[i] = error;
            if (placed && rule.Enabled) {
                m_inForceIndex[i] = static_cast<int>(m_inForce.size());
                m_inForce.push_back(std::move(*placed));
            }
            continue;
        }
        MatcherResult made = MakeMatcher(rule.Pattern, rule.Kind, rule.MatchCase);
        // Checked before Enabled, so a disabled rule with a bad pattern still gets its error.
        if (made.Matcher == nullptr) {
            m_ruleErrors[i] = QString::fromStdString(made.Error);
            continue;
        }
        if (!rule.Enabled)
            continue;
        m_inForceIndex[i] = static_cast<int>(m_inForce.size());
        m_inForce.push_back({ std::move(made.Matcher), rule.Action });
    }
}

std::optional<RuleInForce> CFilterStack::PlaceTimeRule(const FilterRule& rule, QString& error) const
{
    bool read = false;
    const std::int64_t time = QByteArray::fromStdString(rule.Pattern).toLongLong(&read);
    if (!read) {
        error = tr("\"%1\" is not a time").arg(QString::fromStdString(rule.Pattern));
        return std::nullopt;
    }
    if (!m_timeLookup) {
        error = tr("this log's lines have no times");
        return std::nullopt;
    }
    // The lines after the last one held are later, and come after the boundary: those that
    // arrive are hidden by a rule that hides what comes after, shown by one that hides what
    // came before.
    const bool after = rule.Action == FilterAction::HideAfter;
    const std::int64_t boundary
        = m_timeLookup(after ? time + 1 : time).value_or(m_store.DroppedLines + m_store.LineCount);
    // Both kinds become a plain Hide without a matcher, which DecideLines takes as a range of
    // lines.
    if (after)
        return RuleInForce { nullptr, FilterAction::Hide, boundary, INT64_MAX };
    return RuleInForce { nullptr, FilterAction::Hide, 0, boundary };
}

bool CFilterStack::IsFiltering() const
{
    // Tells of the rules, not the view: it is already true while the rows are still those from
    // before the rules.
    return !m_inForce.empty();
}

QString CFilterStack::RuleError(int rule) const
{
    return rule >= 0 && static_cast<std::size_t>(rule) < m_ruleErrors.size()
        ? m_ruleErrors[static_cast<std::size_t>(rule)]
        : QString();
}

std::int64_t CFilterStack::RuleLineCount(int rule) const
{
    if (rule < 0 || static_cast<std::size_t>(rule) >= m_inForceIndex.size())
        return 0;
    // The caller counts rules as the user lists them, while the decided lines count only those in
    // force.
    const int index = m_inForceIndex[static_cast<std::size_t>(rule)];
    if (index < 0)
        return 0;
    const auto inForce = static_cast<std::size_t>(index);
    std::int64_t count = m_shownByRulesInForce ? m_shown.MatchCount(inForce) : 0;
    if (m_pending)
        count += m_pending->MatchCount(inForce);
    return count;
}

bool CFilterStack::IsWorking() const
{
    return m_scan.IsRunning();
}

int CFilterStack::Percent() const
{
    return m_percent;
}

QString CFilterStack::StatusText() const
{
    if (m_inForce.empty())
        return {};
    const QString shown
        = IsWorking() ? QStringLiteral("filtering ... %1%").arg(m_percent) : ShownText();
    const QString skipped = SkippedText();
    return skipped.isEmpty() ? shown : shown + QStringLiteral("; ") + skipped;
}

QString CFilterStack::ShownText() const
{
    // An empty last line is where the next line will be written: the log does not hold it yet.
    std::int32_t lines = std::max(m_store.LineCount, 0);
    std::int32_t rows = RowCount(m_store);
    if (lines > 0 && m_store.LineLength(lines - 1) == 0) {
        // The empty last line is taken off the rows only if it is one: 10 lines that all pass, the
        // last one empty, read as 9 of 9.
        if (rows > 0 && LineOfRow(m_store, rows - 1) == lines - 1)
            --rows;
        --lines;
    }
    return QStringLiteral("%1 of %2 %3 shown")
        .arg(GroupedNumber(rows), GroupedNumber(lines),
            lines == 1 ? QStringLiteral("line") : QStringLiteral("lines"));
}

QString CFilterStack::SkippedText() const
{
    std::int64_t count = 0;
    std::int32_t first = -1;
    const CFilterLines* shown = m_shownByRulesInForce ? &m_shown : nullptr;
    for (const CFilterLines* lines : { shown, static_cast<const CFilterLines*>(m_pending.get()) }) {
        if (lines == nullptr || lines->SkippedCount() == 0)
            continue;
        count += lines->SkippedCount();
        if (first < 0)
            first = lines->FirstSkipped();
    }
    if (count == 0)
        return {};
    // Without start-overs an empty span is passed on, so the line number is made in one way for
    // both cases.
    const std::span<const std::int64_t> startOvers = m_startOverLines != nullptr
        ? std::span<const std::int64_t>(*m_startOverLines)
        : std::span<const std::int64_t>();
    return SkippedLinesText(count, ShownLineNumber(startOvers, m_store.DroppedLines + first),
        QStringLiteral("a filter's pattern"));
}

bool CFilterStack::Passes(std::int32_t line) const
{
    return m_allLines ? line >= 0 && line < m_store.LineCount : m_shown.Passing().Contains(line);
}

bool CFilterStack::IsContextLine(const CTextStore&, std::int32_t line) const
{
    // A row that does not itself pass can only be there for a neighbour that does.
    return !m_allLines && m_shown.Rows().Contains(line) && !m_shown.Passing().Contains(line);
}

// Must be called before the store changes, since the worker reads it from another thread.
// AfterStoreChange has to follow, or the lines left undecided stay so.
void CFilterStack::BeforeStoreChange()
{
    // What the worker decided so far stays; it goes on after the change.
    m_scan.Stop();
}

void CFilterStack::AfterStoreChange()
{
    // Indexes have to match the store again before CatchUp compares them with its line count.
    TakeDroppedLines();
    if (m_inForce.empty())
        return;
    CatchUp();
    // The rows shown grew when decided at once, or lost their oldest; else the rules' rows
    // come when the worker is done.
    if (!m_allLines)
        Q_EMIT RowsChanged();
    Q_EMIT StatusChanged(StatusText());
}

void CFilterStack::TakeDroppedLines()
{
    // Only what went since the last call counts: a total that rises from 50 to 80 moves the
    // indexes down by 30.
    const std::int64_t dropped = m_store.DroppedLines - m_droppedSeen;
    m_droppedSeen = m_store.DroppedLines;
    if (dropped <= 0)
        return;
    // Every index moves down by what was dropped; the rows of the lines that fell out go.
    m_droppedRows += m_allLines ? dropped : m_shown.Drop(dropped);
    if (m_pending)
        m_pending->Drop(dropped);
}

CFilterLines& CFilterStack::Deciding()
{
    // While m_pending exists it is what must be completed; without it the lines on view are
    // extended in place.
    return m_pending ? *m_pending : m_shown;
}

void CFilterStack::CatchUp()
{
    // Lines that arrive while the worker runs are not lost: OnWorkerDone calls this again.
    if (m_inForce.empty() || IsWorking())
        return;
    CFilterLines& lines = Deciding();
    const std::int32_t end = std::max(m_store.LineCount, 0);
    // An equal line count is not enough, as the last line may have grown in place; its length
    // tells. A finished worker's result normally reaches the view through this branch.
    if (lines.DecidedTo() == end
        && (end == 0 || m_store.LineLength(end - 1) == lines.LastLength())) {
        if (m_pending)
            ShowDecided();
        return;
    }
    // The line that was last may have grown since it was decided: it is decided again.
    const std::int32_t from = std::max(lines.Origin(), lines.DecidedTo() - 1);
    // Too much text for the calling thread goes to the worker. A new m_pending then begins at from
    // and covers only the tail, which ShowDecided joins to m_shown.
    if (LineTextBytes(m_store, from, end) > INLINE_BYTES) {
        // The rows shown stay as they are until the worker is done.
        if (m_pending)
            m_pending->ForgetFrom(from);
        else
            m_pending = std::make_unique<CFilterLines>(m_inForce, m_rules.ContextLines, from);
        StartWorker(end);
        return;
    }
    lines.ForgetFrom(from);
    // This short run stays on the calling thread, with nothing to cancel it and no progress to
    // tell, so the result of DecideLines is not looked at.
    LineScanControl control = Control;
    control.Cancel = nullptr;
    control.Progress = {};
    control.Threads = 1;
    DecideLines(m_store, m_inForce, end, control, SegmentBytes, lines);
    if (m_pending)
        ShowDecided();
}

void CFilterStack::StartWorker(std::int32_t end)
{
    CFilterLines* lines = m_pending.get();
    const std::int32_t from = lines->DecidedTo();
    // Counts the bytes decided before this start beside those still to do, so that work kept from
    // a stopped worker can show in the percent.
    m_share = { LineTextBytes(m_store, lines->Origin(), from), LineTextBytes(m_store, from, end) };
    SetPercent(m_share.Percent(0));
    // Rules, control and piece size are copied into the task, so the worker does not read those
    // members while it runs.
    m_scan.Start(
        [this, lines, rules = m_inForce, control = Control, segment = SegmentBytes, end](
            const std::atomic<bool>& cancel, const CBackgroundScan::Progress& progress) {
            LineScanControl scan = control;
            scan.Cancel = &cancel;
            scan.Progress = progress;
            // A cancel needs no handling here: lines keeps its finished pieces, and the next
            // CatchUp starts from its DecidedTo().
            DecideLines(m_store, rules, end, scan, segment, *lines);
        },
        [this](int percent) { SetPercent(m_share.Percent(percent)); }, [this] { OnWorkerDone(); });
}

void CFilterStack::OnWorkerDone()
{
    // Whatever arrived while the worker ran is decided now, and then the rows change.
    CatchUp();
    // CatchUp may have shown the rows or, if much text arrived meanwhile, started the worker
    // again, so the status is told in either case.
    Q_EMIT StatusChanged(StatusText());
}

void CFilterStack::ShowDecided()
{
    // What is on view came from no rules or from former ones, so it is replaced as a whole.
    if (m_allLines || !m_shownByRulesInForce) {
        m_shown = std::move(*m_pending);
    } else {
        m_shown.ForgetFrom(m_pending->Origin());
        m_shown.Join(std::move(*m_pending));
    }
    // All state is in place before the signals, so a slot that asks for rows or counts gets the
    // new ones.
    m_pending.reset();
    m_allLines = false;
    m_shownByRulesInForce = true;
    Q_EMIT RowsChanged();
    Q_EMIT StatusChanged(StatusText());
}

void CFilterStack::SetPercent(int percent)
{
    // Progress may repeat a percent; the status is signalled only when the number changes.
    if (percent == m_percent)
        return;
    m_percent = percent;
    Q_EMIT StatusChanged(StatusText());
}

std::int32_t CFilterStack::RowCount(const CTextStore& store) const
{
    return m_allLines ? std::max(store.LineCount, 0) : m_shown.Rows().Count();
}

std::int32_t CFilterStack::LineOfRow(const CTextStore&, std::int32_t row) const
{
    return m_allLines ? row : m_shown.Rows().LineAt(row);
}

std::int32_t CFilterStack::RowAtOrAfter(const CTextStore& store, std::int32_t line) const
{
    // A line past the end gives the line count, one more than the last row, when all lines show.
    return m_allLines ? std::clamp(line, 0, std::max(store.LineCount, 0))
                      : m_shown.Rows().IndexAtOrAfter(line);
}

std::int64_t CFilterStack::DroppedRows(const CTextStore&) const
{
    // A running total over all drops, counted in the rows that were on view at each one.
    return m_droppedRows;
}
