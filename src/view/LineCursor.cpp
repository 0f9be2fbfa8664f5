#include "view/LineCursor.h"

#include "render/RowMap.h"
#include "textstore/TextStore.h"

#include <algorithm>

CLineCursor::CLineCursor(CTextStore& store)
    : m_store(store)
{
}

void CLineCursor::Set(std::int32_t line)
{
    m_line = m_store.DroppedLines + line;
    m_anchor = -1;
}

std::int32_t CLineCursor::Line() const
{
    const std::int64_t line = m_line - m_store.DroppedLines;
    return m_line >= 0 && line >= 0 && line < m_store.LineCount ? static_cast<std::int32_t>(line)
                                                                : -1;
}

std::int32_t CLineCursor::Extend(const CRowMap& rows, std::int64_t delta, std::int32_t from)
{
    const std::int32_t count = rows.RowCount(m_store);
    if (count <= 0)
        return -1;
    const std::int32_t here = Line() >= 0 ? Line() : std::clamp(from, 0, m_store.LineCount - 1);
    // A current line the rows hide moves as from the next row that shows.
    const std::int32_t row = std::min(rows.RowAtOrAfter(m_store, here), count - 1);
    if (m_anchor < 0 || !StillExtending())
        m_anchor = m_store.DroppedLines + rows.LineOfRow(m_store, row);
    const std::int32_t line = rows.LineOfRow(
        m_store, static_cast<std::int32_t>(std::clamp<std::int64_t>(row + delta, 0, count - 1)));
    m_line = m_store.DroppedLines + line;
    // An anchor whose line was dropped since holds from the oldest line.
    const auto anchor
        = static_cast<std::int32_t>(std::max<std::int64_t>(0, m_anchor - m_store.DroppedLines));
    SelectLines(std::min(anchor, line), std::max(anchor, line));
    return line;
}

bool CLineCursor::StillExtending() const
{
    std::int32_t start = 0;
    std::int32_t extent = 0;
    m_store.GetSelection(&start, &extent);
    return start + m_store.DroppedBytes == m_setStart && extent == m_setExtent;
}

void CLineCursor::SelectLines(std::int32_t first, std::int32_t last)
{
    const auto start = static_cast<std::int32_t>(m_store.LineStart(first));
    // Through the last line's break; the last line of the log has none.
    const auto end = static_cast<std::int32_t>(last + 1 < m_store.LineCount
            ? m_store.LineStart(last + 1) - 1
            : m_store.LineStart(last) + m_store.LineLength(last) - 1);
    // A selection of one byte cannot be told from none (its extent is 0): none it is.
    const std::int32_t extent = end - start >= 1 ? end - start : 0;
    m_store.SetSelection(extent > 0 ? start : 0, extent);
    m_setStart = (extent > 0 ? start : 0) + m_store.DroppedBytes;
    m_setExtent = extent;
}
