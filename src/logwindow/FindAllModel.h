#pragma once

#include "textstore/Matcher.h"

#include <QAbstractTableModel>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CLogMatches;
class CLogWindow;

// The rows of Find in All Logs: for every open log, in the order they were added, a header
// row ("app.log: 1,204 matching lines") and one row per matching line, with the file's own
// line number and the line's text. Each log is searched by a filter of its own, on worker
// threads, and stays live as the log grows, starts over or drops its oldest lines; a log's
// rows go when its window closes. Rows are read from the filters' lists and the stores as they
// are shown, never copied. Owns the filters; the log windows are only pointed at.
class CFindAllModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        LINE_COLUMN,
        TEXT_COLUMN,
        COLUMN_COUNT
    };
    // Of the text column: where its hits lie, as start and length pairs in its characters
    // (QList<int>).
    static constexpr int HITS_ROLE = Qt::UserRole + 1;
    // Longer lines show this many bytes of themselves, around their first hit.
    static constexpr std::size_t SHOWN_BYTES = 2000;

    explicit CFindAllModel(QObject* parent = nullptr);
    ~CFindAllModel() override;

    // Searches the log too, from now until its window closes.
    void AddLog(CLogWindow* log);
    // Searches every log for a new pattern; an empty one lists nothing. An invalid one lists
    // nothing either: false, with the engine's message in error.
    bool SetPattern(
        const std::string& pattern, PatternKind kind, bool matchCase, QString* error = nullptr);
    bool HasPattern() const { return !m_pattern.empty(); }
    bool IsSearching() const;
    // "1,204 matching lines in 3 logs", or "searching ... 40%"; empty without a pattern.
    QString StatusText() const;

    // The log a row belongs to and the line of its store it shows (-1 for the log's header
    // row); null for a row that is not there.
    CLogWindow* LogOfRow(int row) const;
    std::int32_t LineOfRow(int row) const;
    // The row of each log's header, ascending; none without a pattern.
    const std::vector<int>& HeaderRows() const { return m_headerRows; }
    // The matcher the log's rows were found with; null without one.
    std::shared_ptr<const CMatcher> MatcherOf(const CLogWindow* log) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    // StatusText() changed.
    void StatusChanged(const QString& text);

private:
    // A row's log (an index into m_logs) and its row among that log's lines, -1 for the
    // header; a log of -1 when there is no such row.
    struct SPlace
    {
        int Log = -1;
        std::int32_t Row = -1;
    };
    SPlace PlaceOf(int row) const;
    QVariant HeaderData(const CLogMatches& log, int role) const;
    QVariant LineData(const CLogMatches& log, std::int32_t row, int column, int role) const;
    // The rows of a log follow what its filter did since they were last shown.
    void Follow(const CLogMatches* log);
    // The log's header and the status tell its count or progress.
    void ShowStatus(const CLogMatches* log);
    void Remove(const CLogMatches* log);
    int IndexOf(const CLogMatches* log) const;
    // Where each log's header row is, after rows came or went.
    void Renumber();

    std::vector<std::unique_ptr<CLogMatches>> m_logs;
    std::vector<int> m_headerRows;
    int m_rowCount = 0;
    std::string m_pattern;
    PatternKind m_kind = PatternKind::Literal;
    bool m_matchCase = false;
    // While every filter takes a new pattern, what they say is not followed row by row.
    bool m_resetting = false;
};
