#pragma once

#include "render/RowMap.h"
#include "search/BackgroundScan.h"
#include "textstore/LineScan.h"
#include "textstore/Matcher.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CTextStore;

// The lines of one store that hold a hit of the search bar's pattern, kept right while the log
// grows, starts over or drops its oldest lines. A big store is matched on worker threads in
// pieces; the GUI thread never waits for them except to stop them. As a row map it gives the
// filtered pane its rows: the matching lines, ascending.
//
// Nothing may change the store while a worker reads it: whoever changes the store calls
// BeforeStoreChange first and AfterStoreChange once done (the document's StoreChanging and
// LinesChanged signals). Only points at the store, which must outlive the filter; owns its
// worker, which the destructor stops.
class CSearchFilter : public QObject, public CRowMap
{
    Q_OBJECT

public:
    explicit CSearchFilter(const CTextStore& store, QObject* parent = nullptr);
    // The document's start-overs (log line numbers, oldest first), by which the lines the
    // status names are numbered as their files do; null: none. The list must outlive the
    // filter.
    void SetStartOverLines(const std::vector<std::int64_t>* startOverLines);
    ~CSearchFilter() override;
    CSearchFilter(const CSearchFilter&) = delete;
    CSearchFilter& operator=(const CSearchFilter&) = delete;

    // Starts matching a new pattern over the whole store, stopping the search before. An empty
    // pattern clears the filter. An invalid one changes nothing: false, with the engine's
    // message in error.
    bool SetPattern(
        const std::string& pattern, PatternKind kind, bool matchCase, QString* error = nullptr);
    void Clear();

    // The matcher of the pattern, shared with whoever highlights its hits; null without one.
    std::shared_ptr<const CMatcher> Matcher() const { return m_matcher; }
    bool HasPattern() const { return m_matcher != nullptr; }
    bool IsSearching() const { return m_scan.IsRunning(); }
    // Whole percent of the running search's text matched so far.
    int Percent() const { return m_percent; }
    // "1,204 matching lines", or "searching ... 40%", and the lines the pattern ran too long
    // on, if any; empty without a pattern.
    QString StatusText() const;

    // The matching lines, ascending indexes into the store.
    const std::vector<std::int32_t>& Lines() const { return m_lines; }
    // The lines the engine gave up on (its match limit), ascending indexes: none of them is
    // taken as matching.
    const std::vector<std::int32_t>& SkippedLines() const { return m_skipped; }

    void BeforeStoreChange();
    void AfterStoreChange();

    std::int32_t RowCount(const CTextStore& store) const override;
    std::int32_t LineOfRow(const CTextStore& store, std::int32_t row) const override;
    std::int32_t RowAtOrAfter(const CTextStore& store, std::int32_t line) const override;
    std::int64_t DroppedRows(const CTextStore& store) const override;

    // Text left to match, in bytes, that is matched at once on the GUI thread rather than
    // handed to the workers.
    static constexpr std::int64_t INLINE_BYTES = 256 << 10;
    // How the workers share their text out; tests make it small.
    LineScanControl Control;

Q_SIGNALS:
    // Lines() changed.
    void LinesChanged();
    // StatusText() changed.
    void StatusChanged(const QString& text);

private:
    // Matches what is not decided yet: at once when little is left, else on the worker.
    void CatchUp();
    void StartWorker(std::int32_t from, std::int32_t end);
    // Stops the worker and keeps what it decided; true when there was one.
    bool StopWorker();
    void OnWorkerDone();
    void Take(LineScanResult& result);
    void TakeDroppedLines();
    // What the status adds for the lines skipped; empty when none were.
    QString SkippedText() const;
    void SetPercent(int percent);

    const CTextStore& m_store;
    std::shared_ptr<const CMatcher> m_matcher;
    std::vector<std::int32_t> m_lines;
    std::vector<std::int32_t> m_skipped;
    const std::vector<std::int64_t>* m_startOverLines = nullptr;
    // Lines below this are decided; the one just below it is matched again when it grows.
    std::int32_t m_decidedTo = 0;
    std::int32_t m_lastLength = -1; // the length of line m_decidedTo - 1 when it was decided
    std::int64_t m_droppedSeen = 0;
    std::int64_t m_droppedRows = 0; // matching lines the drops took, since the filter was made
    int m_percent = 0;
    // The running worker's text and the text before it, already decided: a search that a
    // poll stopped and started again counts on from where it was, not from 0.
    WorkShare m_share;
    // What the running worker decided, read once it is joined.
    LineScanResult m_workerResult;
    // Last: stopped before the members its work uses go.
    CBackgroundScan m_scan { this };
};
