#include "view/WrappedRows.h"

#include "render/LinePainter.h"
#include "render/LogRenderer.h"
#include "textstore/TextStore.h"

#include <algorithm>

namespace {

constexpr std::int64_t MAX_ROW_WALK = 100000;

} // namespace

CWrappedRows::CWrappedRows(
    const CLogRenderer& renderer, const CTextStore& store, std::int64_t width)
    : m_renderer(renderer)
    , m_store(store)
    , m_width(width)
{
}

std::int32_t CWrappedRows::RowsOf(std::int32_t line) const
{
    return static_cast<std::int32_t>(
        m_renderer.Wrap.RowStarts(m_store, line, CellMetricsOf(m_renderer), m_width).size());
}

std::int32_t CWrappedRows::RowIndex(WrapRow row) const
{
    return m_renderer.Wrap.RowOfByte(
        m_store, row.Line, CellMetricsOf(m_renderer), m_width, row.Byte);
}

WrapRow CWrappedRows::RowAt(std::int32_t line, std::int32_t index) const
{
    const auto& starts
        = m_renderer.Wrap.RowStarts(m_store, line, CellMetricsOf(m_renderer), m_width);
    return { line,
        starts[static_cast<std::size_t>(
            std::clamp<std::int32_t>(index, 0, static_cast<std::int32_t>(starts.size()) - 1))] };
}

WrapRow CWrappedRows::Snap(WrapRow row) const
{
    if (m_store.LineCount <= 0)
        return {};
    row.Line = std::clamp(row.Line, 0, m_store.LineCount - 1);
    return RowAt(row.Line, RowIndex(row));
}

WrapRow CWrappedRows::Move(WrapRow from, std::int64_t rows) const
{
    if (m_store.LineCount <= 0)
        return {};
    from = Snap(from);
    std::int32_t line = from.Line;
    std::int64_t index = RowIndex(from) + rows;
    // A move longer than any screen goes by lines, which are rows at least, instead of laying
    // out every line it passes.
    if (rows > MAX_ROW_WALK || rows < -MAX_ROW_WALK) {
        const std::int64_t to = std::clamp<std::int64_t>(
            std::int64_t { line } + rows, 0, std::int64_t { m_store.LineCount } - 1);
        return { static_cast<std::int32_t>(to), 0 };
    }
    while (index < 0) {
        if (line == 0)
            return { 0, 0 };
        --line;
        index += RowsOf(line);
    }
    while (index >= RowsOf(line)) {
        if (line + 1 >= m_store.LineCount)
            return RowAt(line, RowsOf(line) - 1);
        index -= RowsOf(line);
        ++line;
    }
    return RowAt(line, static_cast<std::int32_t>(index));
}

WrapRow CWrappedRows::Bottom(std::int64_t visibleRows) const
{
    if (m_store.LineCount <= 0)
        return {};
    const std::int32_t last = m_store.LineCount - 1;
    return Move(RowAt(last, RowsOf(last) - 1), -(std::max<std::int64_t>(visibleRows, 1) - 1));
}

std::int32_t CWrappedRows::LineBelow(WrapRow from, std::int64_t rows) const
{
    if (m_store.LineCount <= 0 || rows < 0)
        return -1;
    from = Snap(from);
    std::int64_t index = RowIndex(from) + rows;
    for (std::int32_t line = from.Line; line < m_store.LineCount; ++line) {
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
    for (std::int32_t line = 0; line < m_store.LineCount; ++line) {
        rows += RowsOf(line);
        if (rows > visibleRows)
            return false;
    }
    return true;
}
