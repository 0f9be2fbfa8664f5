/*
 * Shows the matching lines of several logs as one flat table, without storing any row. Renumber
 * lays the logs out one after another from the row counts their CLogMatches currently show,
 * PlaceOf turns a table row back into a log and a row within it, and data reads the text from the
 * store on demand. When a filter reports a change, Follow moves the shown counts along in small
 * steps. Each step announces the rows to the views, changes the CLogMatches, renumbers and then
 * ends the announcement, and that order must hold. A new pattern resets the whole model instead.
 */
#include "logwindow/FindAllModel.h"

#include "document/SizeText.h"
#include "document/SkimtrailDoc.h"
#include "logwindow/LogMatches.h"
#include "logwindow/LogWindow.h"
#include "render/LineNumbers.h"
#include "search/SearchFilter.h"

#include <QFont>

#include <algorithm>
#include <string_view>

namespace {

// What the text column shows of a line: all of it, or a part of at most SHOWN_BYTES bytes
// that begins a little before its first hit.
std::string_view ShownPart(std::string_view line, const CMatcher& matcher)
{
    if (line.size() <= CFindAllModel::SHOWN_BYTES)
        return line;
    // In a line of 5000 bytes with its first hit at 3000, the part starts at 2900 and ends before
    // 4900. A hit at 80 leaves the start at 0.
    constexpr std::size_t BEFORE_HIT = 100;
    MatchHit hit {};
    std::size_t start = 0;
    if (matcher.Next(line, 0, hit) == MatchStatus::Hit && hit.Start > BEFORE_HIT)
        start = hit.Start - BEFORE_HIT;
    // Not inside a UTF-8 character.
    while (start < line.size() && (static_cast<unsigned char>(line[start]) & 0xC0) == 0x80)
        ++start;
    return line.substr(start, CFindAllModel::SHOWN_BYTES);
}

// The hits of the shown text as start and length pairs in the characters of its QString.
QList<int> HitsInCharacters(std::string_view text, const CMatcher& matcher)
{
    std::vector<MatchHit> hits;
    AllHits(matcher, text, hits);
    QList<int> pairs;
    std::size_t decodedTo = 0;
    int characters = 0;
    for (const MatchHit& hit : hits) {
        // Hits are given in bytes, but a QString counts UTF-16 units, so the text between hits is
        // decoded to measure it. In "é: err" the hit on "err" starts at byte 4, as é takes two
        // bytes, and becomes the pair 3, 3. Counting on from the previous hit needs hits in
        // ascending order without overlap.
        characters += static_cast<int>(
            QString::fromUtf8(text.substr(decodedTo, hit.Start - decodedTo)).size());
        const auto length
            = static_cast<int>(QString::fromUtf8(text.substr(hit.Start, hit.Length)).size());
        pairs << characters << length;
        characters += length;
        decodedTo = hit.Start + hit.Length;
    }
    return pairs;
}

} // namespace

CFindAllModel::CFindAllModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

// Defined here because the header only declares CLogMatches, and unique_ptr needs the complete
// type to delete it.
CFindAllModel::~CFindAllModel() = default;

void CFindAllModel::AddLog(CLogWindow* log)
{
    auto matches = std::make_unique<CLogMatches>(log);
    const CLogMatches* added = matches.get();
    // The filter gets the pattern and its rows are taken first, so that the count is known when
    // the insertion is announced. With 10 rows in the table and 3 matches, rows 10 to 13 are
    // added: the header and its lines. Without a pattern the log takes no rows, so there is
    // nothing to announce.
    if (HasPattern()) {
        matches->Filter().SetPattern(m_pattern, m_kind, m_matchCase);
        matches->TakeAll();
        beginInsertRows({}, m_rowCount, m_rowCount + matches->ShownRows());
    }
    m_logs.push_back(std::move(matches));
    Renumber();
    if (HasPattern())
        endInsertRows();
    // Connected once the log is in m_logs and numbered, because the slots look up its index and
    // header row there.
    connect(added, &CLogMatches::Changed, this, [this, added] { Follow(added); });
    connect(added, &CLogMatches::StatusChanged, this, [this, added] { ShowStatus(added); });
    // Its filter reads the document on worker threads: it goes while the document is there.
    connect(log, &CLogWindow::Closing, this, [this, added] { Remove(added); });
    Q_EMIT StatusChanged(StatusText());
}

bool CFindAllModel::SetPattern(
    const std::string& pattern, PatternKind kind, bool matchCase, QString* error)
{
    // The matcher made here serves only as a check; the filters are given the pattern's text. An
    // invalid pattern is replaced by an empty one for every log, which makes HasPattern false and
    // leaves the table without rows.
    bool valid = true;
    if (!pattern.empty()) {
        const MatcherResult made = MakeMatcher(pattern, kind, matchCase);
        valid = made.Matcher != nullptr;
        if (!valid && error != nullptr)
            *error = QString::fromStdString(made.Error);
    }
    beginResetModel();
    // A filter may report changes while it takes the pattern. Follow would then announce single
    // rows inside the reset, using header rows of the old layout, so it is held off until Renumber
    // is done.
    m_resetting = true;
    m_pattern = valid ? pattern : std::string();
    m_kind = kind;
    m_matchCase = matchCase;
    for (const std::unique_ptr<CLogMatches>& log : m_logs) {
        log->Filter().SetPattern(m_pattern, kind, matchCase);
        log->TakeAll();
    }
    Renumber();
    m_resetting = false;
    endResetModel();
    Q_EMIT StatusChanged(StatusText());
    return valid;
}

bool CFindAllModel::IsSearching() const
{
    return std::any_of(m_logs.begin(), m_logs.end(),
        [](const std::unique_ptr<CLogMatches>& log) { return log->Filter().IsSearching(); });
}

QString CFindAllModel::StatusText() const
{
    if (!HasPattern())
        return {};
    if (IsSearching()) {
        // The mean over all logs, with a finished one counted as 100: one log at 40% and one done
        // give 70%. The division has at least one log, since IsSearching is false for an empty
        // list.
        int percent = 0;
        for (const std::unique_ptr<CLogMatches>& log : m_logs)
            percent += log->Filter().IsSearching() ? log->Filter().Percent() : 100;
        return QStringLiteral("searching ... %1%").arg(percent / static_cast<int>(m_logs.size()));
    }
    std::int64_t lines = 0;
    for (const std::unique_ptr<CLogMatches>& log : m_logs)
        lines += log->ShownRows();
    const QString found = lines == 1
        ? QStringLiteral("1 matching line")
        : QStringLiteral("%1 matching lines").arg(GroupedNumber(lines));
    return m_logs.size() == 1 ? found + QStringLiteral(" in 1 log")
                              : found + QStringLiteral(" in %1 logs").arg(m_logs.size());
}

CLogWindow* CFindAllModel::LogOfRow(int row) const
{
    const SPlace place = PlaceOf(row);
    return place.Log < 0 ? nullptr : m_logs[static_cast<std::size_t>(place.Log)]->Log();
}

std::int32_t CFindAllModel::LineOfRow(int row) const
{
    const SPlace place = PlaceOf(row);
    // Both a row outside the table and a header row end here; LogOfRow tells them apart, being
    // null for the first.
    if (place.Log < 0 || place.Row < 0)
        return -1;
    const CLogMatches& log = *m_logs[static_cast<std::size_t>(place.Log)];
    const std::int32_t index = log.FilterIndexOfRow(place.Row);
    return index < 0 ? -1 : log.Filter().Lines()[static_cast<std::size_t>(index)];
}

std::shared_ptr<const CMatcher> CFindAllModel::MatcherOf(const CLogWindow* log) const
{
    for (const std::unique_ptr<CLogMatches>& matches : m_logs) {
        if (matches->Log() == log)
            return matches->Filter().Matcher();
    }
    return nullptr;
}

int CFindAllModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int CFindAllModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : COLUMN_COUNT;
}

QVariant CFindAllModel::data(const QModelIndex& index, int role) const
{
    const SPlace place = PlaceOf(index.row());
    if (place.Log < 0)
        return {};
    const CLogMatches& log = *m_logs[static_cast<std::size_t>(place.Log)];
    // A header row fills the line column; its text column stays empty.
    if (place.Row < 0)
        return index.column() == LINE_COLUMN ? HeaderData(log, role) : QVariant();
    return LineData(log, place.Row, index.column(), role);
}

QVariant CFindAllModel::HeaderData(const CLogMatches& log, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        return log.HeaderText();
    case Qt::ToolTipRole:
        return log.Document()->FilePath;
    case Qt::FontRole: {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    default:
        return {};
    }
}

QVariant CFindAllModel::LineData(
    const CLogMatches& log, std::int32_t row, int column, int role) const
{
    const CTextStore& store = log.Document()->Store;
    const std::int32_t index = log.FilterIndexOfRow(row);
    if (index < 0)
        return {};
    const std::int32_t line = log.Filter().Lines()[static_cast<std::size_t>(index)];
    if (column == LINE_COLUMN) {
        if (role == Qt::DisplayRole)
            return static_cast<qlonglong>(
                ShownLineNumber(log.Document()->StartOverLines, store.DroppedLines + line));
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    if (role != Qt::DisplayRole && role != HITS_ROLE)
        return {};
    const std::shared_ptr<const CMatcher> matcher = log.Filter().Matcher();
    // Both roles cut the line the same way, because the hit positions count from the start of the
    // shown part and not of the line.
    const std::string_view shown = ShownPart(store.LineText(line), *matcher);
    if (role == HITS_ROLE)
        return QVariant::fromValue(HitsInCharacters(shown, *matcher));
    return QString::fromUtf8(shown);
}

void CFindAllModel::Follow(const CLogMatches* log)
{
    // During a reset or without a pattern, m_headerRows does not describe this log, so there is no
    // row to update.
    if (m_resetting || !HasPattern())
        return;
    const int at = IndexOf(log);
    CLogMatches& matches = *m_logs[static_cast<std::size_t>(at)];
    const int header = m_headerRows[static_cast<std::size_t>(at)];
    // Three steps: rows dropped at the front go, then rows at the end that no longer hold, then
    // new ones come. With the header at row 10 and 5 rows shown, a drop of 2 removes rows 11 and
    // 12. If 2 of the remaining 3 are kept, row 13 goes, and a new total of 6 inserts rows 13 to
    // 16.
    const SRowsMoved moved = matches.Moved();
    if (moved.DroppedFront > 0) {
        beginRemoveRows({}, header + 1, header + moved.DroppedFront);
        matches.TakeDrop();
        Renumber();
        endRemoveRows();
    } else {
        matches.TakeDrop();
    }
    const std::int32_t shown = matches.ShownRows();
    // Asked again after TakeDrop, so that the kept count refers to the rows left once the front
    // ones are gone.
    const std::int32_t kept = matches.Moved().Kept;
    if (kept < shown) {
        beginRemoveRows({}, header + 1 + kept, header + shown);
        matches.TakeRowCount(kept);
        Renumber();
        endRemoveRows();
    }
    if (moved.Now > kept) {
        beginInsertRows({}, header + 1 + kept, header + moved.Now);
        matches.TakeRowCount(moved.Now);
        Renumber();
        endInsertRows();
    }
    // The header's count, and the last line, which may have grown.
    Q_EMIT dataChanged(index(header, LINE_COLUMN), index(header, LINE_COLUMN));
    // The row at header + kept is the last one that stayed. Those after it were just inserted, and
    // views read them anyway.
    if (kept > 0)
        Q_EMIT dataChanged(index(header + kept, TEXT_COLUMN), index(header + kept, TEXT_COLUMN));
    Q_EMIT StatusChanged(StatusText());
}

void CFindAllModel::ShowStatus(const CLogMatches* log)
{
    if (m_resetting || !HasPattern())
        return;
    const int header = m_headerRows[static_cast<std::size_t>(IndexOf(log))];
    Q_EMIT dataChanged(index(header, LINE_COLUMN), index(header, LINE_COLUMN));
    Q_EMIT StatusChanged(StatusText());
}

void CFindAllModel::Remove(const CLogMatches* log)
{
    const int at = IndexOf(log);
    const auto position = static_cast<std::size_t>(at);
    if (HasPattern()) {
        const int header = m_headerRows[position];
        // The range comes from the rows the views know of, not from what the filter may have found
        // since. Erasing the entry destroys the CLogMatches, so log must not be used after it.
        beginRemoveRows({}, header, header + m_logs[position]->ShownRows());
        m_logs.erase(m_logs.begin() + at);
        Renumber();
        endRemoveRows();
    } else {
        m_logs.erase(m_logs.begin() + at);
        Renumber();
    }
    Q_EMIT StatusChanged(StatusText());
}

int CFindAllModel::IndexOf(const CLogMatches* log) const
{
    // For a log that is not in the list this gives m_logs.size(), which callers use as an index
    // unchecked; they must pass a log that is still held.
    const auto found = std::find_if(m_logs.begin(), m_logs.end(),
        [log](const std::unique_ptr<CLogMatches>& matches) { return matches.get() == log; });
    return static_cast<int>(found - m_logs.begin());
}

CFindAllModel::SPlace CFindAllModel::PlaceOf(int row) const
{
    if (row < 0 || row >= m_rowCount)
        return {};
    // The last header at or before the row belongs to its log. With headers at 0, 5 and 6, row 3
    // is row 2 of log 0, and row 5 is the header of log 1, whose row comes out as -1.
    const auto after = std::upper_bound(m_headerRows.begin(), m_headerRows.end(), row);
    const auto log = static_cast<int>(after - m_headerRows.begin()) - 1;
    return { log, row - m_headerRows[static_cast<std::size_t>(log)] - 1 };
}

void CFindAllModel::Renumber()
{
    // Must run after each change to m_logs, the pattern or a log's shown rows. Every log takes at
    // least its header row, so the numbers rise strictly, as the search in PlaceOf needs.
    m_headerRows.clear();
    int row = 0;
    if (HasPattern()) {
        for (const std::unique_ptr<CLogMatches>& log : m_logs) {
            m_headerRows.push_back(row);
            row += 1 + log->ShownRows();
        }
    }
    m_rowCount = row;
}
