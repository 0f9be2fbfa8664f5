#pragma once

#include "render/PaintInput.h"

#include <cstdint>
#include <vector>

class CTextStore;

// The log line (DroppedLines + index) that the next text written to the log begins: the last
// line while it is empty, else the one after it.
std::int64_t NextLogLine(const CTextStore& store);

// The marks made in one log, each a rule under a log line with the time it was made, oldest
// line first and one a line. They are shown only and never written to the log.
class CLineMarks
{
public:
    // Marks the last line with text at time; a second mark there takes the later time. False
    // when the store has no such line.
    bool MarkLast(const CTextStore& store, std::int64_t time);
    // Takes marks kept from before, leaving out those whose lines the store does not hold.
    void Restore(std::vector<LineMark> marks, const CTextStore& store);
    // Forgets the marks of lines the store dropped.
    void ForgetDropped(const CTextStore& store);
    bool IsMarked(std::int64_t line) const;
    const std::vector<LineMark>& All() const { return m_marks; }

private:
    std::vector<LineMark> m_marks;
};
