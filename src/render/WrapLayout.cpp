/*
 * Breaks lines into rows at a pixel width and remembers the breaks for each line. WrapRows lays
 * out cells from a known row start until one does not fit, picks the break and starts again there.
 * RowStarts keeps its results under the file's own line number, so they stay good while older
 * lines are dropped, and RowOfByte searches them.
 */
#include "render/WrapLayout.h"

#include "render/Utf8Cells.h"
#include "textstore/TextStore.h"

#include <algorithm>

namespace {

bool IsBreak(char32_t glyph)
{
    return glyph == U' ' || glyph == CELL_TAB;
}

} // namespace

void WrapRows(const SCellMetrics& metrics, const unsigned char* text, std::int32_t length,
    std::int64_t width, std::int32_t from, std::vector<std::int32_t>& starts)
{
    // Tabs count from the row's own start.
    SCellMetrics rowMetrics = metrics;
    rowMetrics.TextX = 0;
    std::int32_t rowStart = from;
    while (rowStart < length) {
        CCellCursor cursor(rowMetrics, text, length, SCellPos { rowStart, 0 });
        std::int32_t afterBreak = -1;
        std::int32_t next = length;
        while (!cursor.AtEnd()) {
            const SLaidCell cell = cursor.Cell();
            const bool fits = cell.X + cell.Width <= width;
            // The first cell of a row is taken even when it is too wide; otherwise next could
            // equal rowStart and the loop would never end.
            if (!fits && cell.Byte > rowStart) {
                if (IsBreak(cell.Glyph))
                    next = cell.Byte + cell.Bytes;
                else
                    next = afterBreak > rowStart ? afterBreak : cell.Byte;
                break;
            }
            if (IsBreak(cell.Glyph))
                afterBreak = cell.Byte + cell.Bytes;
            cursor.Advance(cell);
            // Combining marks stay with the character before them.
            while (!cursor.AtEnd() && cursor.Cell().Width == 0)
                cursor.Advance();
        }
        // A space that overflows at the very end of the text leads here, so it opens no empty row.
        if (next >= length)
            return;
        starts.push_back(next);
        rowStart = next;
    }
}

const std::vector<std::int32_t>& CWrapLayout::RowStarts(
    const CTextStore& store, std::int32_t line, const SCellMetrics& lineMetrics, std::int64_t width)
{
    SCellMetrics metrics = lineMetrics;
    // The left edge of the text plays no part in the breaks, so moving it does not make the kept
    // rows stale.
    metrics.TextX = 0;
    const std::int64_t end = store.DroppedBytes + store.TextSize();
    // An end that moved back means the text is no longer the one the entries were made from. A
    // full cache is emptied as a whole too, which ends the life of every reference handed out
    // before.
    if (end < m_seenEnd || m_lines.size() >= MAX_LINES)
        m_lines.clear();
    m_seenEnd = end;
    width = std::max(width, metrics.CharWidth);

    const std::int64_t offset = store.DroppedBytes + store.LineStart(line);
    const std::int32_t length = std::max(0, VisibleLength(store, line));
    // A line not seen before gets a new entry whose Offset of -1 matches no real offset, so it is
    // wrapped from the start.
    SEntry& cached = m_lines[store.DroppedLines + line];
    const bool same = cached.Offset == offset && cached.Width == width && cached.Metrics == metrics
        && cached.Metrics.TabStops == metrics.TabStops;
    if (same && cached.Length == length)
        return cached.Starts;
    const auto* text = reinterpret_cast<const unsigned char*>(store.LineText(line).data());
    std::int32_t from = 0;
    // Same start and a greater length is read as text added at the end; a shorter line is wrapped
    // afresh.
    if (same && length > cached.Length && !cached.Starts.empty()) {
        // Rows before the last keep their breaks; the last may now run on.
        from = cached.Starts.back();
    } else {
        // WrapRows does not append the start it continues from, so row 0 is put in here; an empty
        // line keeps just that one.
        cached.Starts.assign(1, 0);
    }
    cached.Offset = offset;
    cached.Length = length;
    cached.Width = width;
    cached.Metrics = metrics;
    WrapRows(metrics, text, length, width, from, cached.Starts);
    return cached.Starts;
}

std::int32_t CWrapLayout::RowOfByte(const CTextStore& store, std::int32_t line,
    const SCellMetrics& metrics, std::int64_t width, std::int32_t byte)
{
    const std::vector<std::int32_t>& starts = RowStarts(store, line, metrics, width);
    // The row is the one before the first start past byte: with starts 0, 3 and 7, byte 5 gives
    // row 1, and so does byte 3.
    const auto after = std::upper_bound(starts.begin(), starts.end(), byte);
    return static_cast<std::int32_t>(std::max<std::ptrdiff_t>(0, after - starts.begin() - 1));
}
