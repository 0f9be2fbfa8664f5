/*
 * Finds the rows a wrapped view can scroll to by counting line by line over the row starts that
 * the renderer gives for one width. A row is named by its entry and first byte; for counting it
 * becomes an index within its entry, and the result is turned back into a byte. Move and LineBelow
 * snap their starting row first, so a byte in the middle of a row or an entry past the end still
 * gives a proper start. With an empty map the answers are the default row, -1 or a fit.
 */
#include "view/WrappedRows.h"

#include "render/LinePainter.h"
#include "render/LogRenderer.h"
#include "render/RowMap.h"
#include "textstore/TextStore.h"

#include <algorithm>

namespace {

constexpr std::int64_t MAX_ROW_WALK = 100000;

} // namespace

CWrappedRows::CWrappedRows(
    const CLogRenderer& renderer, const CTextStore& store, const CRowMap& map, std::int64_t width)
    : m_renderer(renderer)
    , m_store(store)
    , m_map(map)
    , m_width(width)
{
}

std::int32_t CWrappedRows::Entries() const
{
    return m_map.RowCount(m_store);
}

const std::vector<std::int32_t>& CWrappedRows::StartsOf(std::int32_t entry) const
{
    return m_renderer.Wrap.RowStarts(
        m_store, m_map.LineOfRow(m_store, entry), CellMetricsOf(m_renderer), m_width);
}

std::int32_t CWrappedRows::RowsOf(std::int32_t entry) const
{
    return static_cast<std::int32_t>(StartsOf(entry).size());
}

// The last start at or before the byte marks its row. With starts 0, 80 and 160, byte 100 has 160
// as its first later start, at index 2, so it lies in row 1; byte 80 lies in row 1 too.
std::int32_t CWrappedRows::RowIndex(WrapRow row) const
{
    const std::vector<std::int32_t>& starts = StartsOf(row.Line);
    const auto after = std::upper_bound(starts.begin(), starts.end(), row.Byte);
    return static_cast<std::int32_t>(std::max<std::ptrdiff_t>(0, after - starts.begin() - 1));
}

WrapRow CWrappedRows::RowAt(std::int32_t entry, std::int32_t index) const
{
    const std::vector<std::int32_t>& starts = StartsOf(entry);
    return { entry,
        starts[static_cast<std::size_t>(
            std::clamp<std::int32_t>(index, 0, static_cast<std::int32_t>(starts.size()) - 1))] };
}

WrapRow CWrappedRows::Snap(WrapRow row) const
{
    if (Entries() <= 0)
        return {};
    row.Line = std::clamp(row.Line, 0, Entries() - 1);
    return RowAt(row.Line, RowIndex(row));
}

WrapRow CWrappedRows::Move(WrapRow from, std::int64_t rows) const
{
    if (Entries() <= 0)
        return {};
    from = Snap(from);
    std::int32_t line = from.Line;
    std::int64_t index = RowIndex(from) + rows;
    // A move longer than any screen goes by lines, which are rows at least, instead of laying
    // out every line it passes.
    if (rows > MAX_ROW_WALK || rows < -MAX_ROW_WALK) {
        const std::int64_t to = std::clamp<std::int64_t>(
            std::int64_t { line } + rows, 0, std::int64_t { Entries() } - 1);
        return { static_cast<std::int32_t>(to), 0 };
    }
    // Going up adds the rows of each line entered. From row 1 of a line, 3 rows up gives index -2,
    // and a line above with 3 rows turns that into its own row 1.
    while (index < 0) {
        if (line == 0)
            return { 0, 0 };
        --line;
        index += RowsOf(line);
    }
    while (index >= RowsOf(line)) {
        if (line + 1 >= Entries())
            return RowAt(line, RowsOf(line) - 1);
        index -= RowsOf(line);
        ++line;
    }
    return RowAt(line, static_cast<std::int32_t>(index));
}

WrapRow CWrappedRows::Bottom(std::int64_t visibleRows) const
{
    if (Entries() <= 0)
        return {};
    const std::int32_t last = Entries() - 1;
    // The last row takes up one of the visible rows itself, so 20 visible rows go up by 19. A
    // count of 0 or less is taken as 1.
    return Move(RowAt(last, RowsOf(last) - 1), -(std::max<std::int64_t>(visibleRows, 1) - 1));
}

std::int32_t CWrappedRows::LineBelow(WrapRow from, std::int64_t rows) const
{
    if (Entries() <= 0 || rows < 0)
        return -1;
    from = Snap(from);
    std::int64_t index = RowIndex(from) + rows;
    for (std::int32_t line = from.Line; line < Entries(); ++line) {
        const std::int32_t count = RowsOf(line);
        if (index < count)
            return line;
        index -= count;
    }
    return -1;
}

bool CWrappedRows::FitsIn(std::int64_t visibleRows) const
{
    std::int64_t rows = 0;
    for (std::int32_t line = 0; line < Entries(); ++line) {
        rows += RowsOf(line);
        // Stopping at the first line that overflows keeps a long log from being laid out to its
        // end.
        if (rows > visibleRows)
            return false;
    }
    return true;
}
