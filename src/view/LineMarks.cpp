/*
 * Keeps one log's marks as a vector sorted by log line with one mark a line, the order that the
 * binary search in IsMarked relies on.
 */
#include "view/LineMarks.h"

#include "textstore/TextStore.h"

#include <algorithm>
#include <utility>

std::int64_t NextLogLine(const CTextStore& store)
{
    const bool lastIsEmpty = store.LineCount > 0 && store.LineLength(store.LineCount - 1) == 0;
    // With 10 lines dropped and 5 held, the last of them empty, this gives 10 + 5 - 1 = 14, the
    // empty line itself.
    return store.DroppedLines + store.LineCount - (lastIsEmpty ? 1 : 0);
}

bool CLineMarks::MarkLast(const CTextStore& store, std::int64_t time)
{
    const std::int64_t line = NextLogLine(store) - 1;
    if (line < store.DroppedLines)
        return false;
    // Comparing with the last mark is enough, as marks are added at the newest line with text.
    if (!m_marks.empty() && m_marks.back().Line == line)
        m_marks.back().Time = time;
    else
        m_marks.push_back({ line, time });
    return true;
}

void CLineMarks::Restore(std::vector<LineMark> marks, const CTextStore& store)
{
    const std::int64_t end = store.DroppedLines + store.LineCount;
    std::erase_if(marks,
        [&](const LineMark& mark) { return mark.Line < store.DroppedLines || mark.Line >= end; });
    std::ranges::sort(marks, {}, &LineMark::Line);
    // unique removes only neighbours that are equal, so the sort has to come first.
    const auto repeated = std::ranges::unique(marks, {}, &LineMark::Line);
    marks.erase(repeated.begin(), repeated.end());
    m_marks = std::move(marks);
}

void CLineMarks::ForgetDropped(const CTextStore& store)
{
    std::erase_if(m_marks, [&](const LineMark& mark) { return mark.Line < store.DroppedLines; });
}

bool CLineMarks::IsMarked(std::int64_t line) const
{
    return std::ranges::binary_search(m_marks, line, {}, &LineMark::Line);
}
