#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

class CLogWindow;
class CSearchFilter;
class CSkimtrailDoc;

// How the rows of one log's matching lines moved since they were last shown: the oldest
// ones that the store dropped went from the front, the tail kept or lost its last rows and
// new ones came after. The rows between stay, each the same line.
struct SRowsMoved
{
    std::int32_t DroppedFront = 0;
    // Rows left of those shown before, after the drop, each still showing its line; the last
    // line of a log, matched again as it grew, may have left.
    std::int32_t Kept = 0;
    std::int32_t Now = 0; // rows there are now
};

// The lines of one open log that hold a hit of the pattern searched in all logs: its own
// filter, told of every change of the store, and the rows last shown of it, so that whoever
// shows them can tell what moved. Only points at the log window, which must outlive it (its
// Closing is the last moment); owns the filter.
class CLogMatches : public QObject
{
    Q_OBJECT

public:
    explicit CLogMatches(CLogWindow* log, QObject* parent = nullptr);
    ~CLogMatches() override;
    CLogMatches(const CLogMatches&) = delete;
    CLogMatches& operator=(const CLogMatches&) = delete;

    CLogWindow* Log() const { return m_log; }
    CSkimtrailDoc* Document() const { return m_document; }
    CSearchFilter& Filter() const { return *m_filter; }
    // The log's file name, as the header of its rows shows it.
    QString Name() const;

    // The rows shown of this log.
    std::int32_t ShownRows() const { return m_shownRows; }
    // Where the line a row shows is in the filter's lines: they may have dropped some of the
    // oldest that the rows still hold; -1 for a row whose line went so.
    std::int32_t FilterIndexOfRow(std::int32_t row) const;
    // What changed in the filter since the rows shown were taken.
    SRowsMoved Moved() const;
    // The rows shown lose those the drop took from the front.
    void TakeDrop();
    void TakeRowCount(std::int32_t rows);
    // The rows shown are the filter's lines as they are now (a new pattern).
    void TakeAll();
    // "app.log: 1,204 matching lines", or the search's progress.
    QString HeaderText() const;

Q_SIGNALS:
    // The filter's lines changed, or its log's text did.
    void Changed();
    // The filter's count or progress changed.
    void StatusChanged();

private:
    // The log line of the filter's row.
    std::int64_t LogLineOfRow(std::int32_t row) const;

    CLogWindow* m_log;
    CSkimtrailDoc* m_document;
    std::unique_ptr<CSearchFilter> m_filter;
    std::int32_t m_shownRows = 0;
    // The filter's dropped rows counted in the rows shown.
    std::int64_t m_droppedRowsShown = 0;
    // The log line (dropped lines + index) of the last row shown; -1: none.
    std::int64_t m_lastShownLine = -1;
};
