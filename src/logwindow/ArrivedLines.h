#pragma once

#include <QObject>

#include <cstdint>

class CSkimtrailDoc;

// Tells which lines of one log arrived while it is open. The text of the first read, or of a
// background read that ends later, is the log as it was: nothing arrived. A line arrives once,
// when its line break has, so that a line written in pieces arrives once and whole. The
// document is only pointed at and must outlive it.
class CArrivedLines : public QObject
{
    Q_OBJECT

public:
    explicit CArrivedLines(CSkimtrailDoc* document, QObject* parent = nullptr);

Q_SIGNALS:
    // The lines with the log's own indexes (DroppedLines + index) [first, end) arrived; all
    // are in the store.
    void Arrived(std::int64_t first, std::int64_t end);

private:
    void OnLinesChanged();
    // The log's line index one past its last line that has its line break.
    std::int64_t EndedLines() const;

    CSkimtrailDoc* m_document;
    // The log's index of the first ended line not told yet.
    std::int64_t m_nextLine;
};
