/*
 * Keeps how far a pane of text is scrolled, in pixels on two axes or, with word wrap, as a line
 * and a byte in it, and turns that into the top row to paint and the state of the bars. Layout has
 * to run first: it decides which bars show and sets the ranges that later scrolling is clamped to.
 * SetVertPixels and SetWrapTop bound a vertical move and end a hold. Following the end is not
 * stored as such but read from the position: the view follows while it stands at its maximum and
 * no hold is set.
 */
#include "view/Viewport.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// How many lines (or columns) a page of a bar's trough moves.
constexpr std::int64_t PAGE_LINES = 5;

// The pixel position a step asks for, from pixels, with one line (or column) of lineStep.
std::int64_t PixelsOfStep(
    ScrollStep step, std::int64_t pixels, std::int64_t maxPixels, std::int64_t lineStep)
{
    // The result is not clamped; the setters do that. From 40 pixels with a line of 16, PageBack
    // gives 40 - 80 = -40, which SetVertPixels turns into 0.
    switch (step) {
    case ScrollStep::LineBack:
        return pixels - lineStep;
    case ScrollStep::LineForward:
        return pixels + lineStep;
    case ScrollStep::PageBack:
        return pixels - PAGE_LINES * lineStep;
    case ScrollStep::PageForward:
        return pixels + PAGE_LINES * lineStep;
    case ScrollStep::ToStart:
        return 0;
    case ScrollStep::ToEnd:
        break;
    }
    return maxPixels;
}

// With wrap, the arrows and the trough move by rows; zero for the ends.
std::int64_t RowsOfStep(ScrollStep step)
{
    // Zero tells StepVert to take the pixel path instead, where the start and the end have exact
    // positions.
    switch (step) {
    case ScrollStep::LineBack:
        return -1;
    case ScrollStep::LineForward:
        return 1;
    case ScrollStep::PageBack:
        return -PAGE_LINES;
    case ScrollStep::PageForward:
        return PAGE_LINES;
    case ScrollStep::ToStart:
    case ScrollStep::ToEnd:
        break;
    }
    return 0;
}

} // namespace

CViewport::CViewport(PaneSource pane, RowsAtWidth rowsAt)
    : m_pane(std::move(pane))
    , m_rowsAt(std::move(rowsAt))
{
}

// Returns the number of rows dropped from the front if the top row shown was among them, otherwise
// 0. With a line height of 0 nothing is touched, so drops that came meanwhile are still counted by
// the next layout.
std::int64_t CViewport::Layout(const ViewportContent& content)
{
    const ViewportPane pane = m_pane();
    if (pane.LineHeight == 0)
        return 0;
    m_rowCount = content.Rows;
    const std::int64_t shownDropped
        = m_wordWrap ? LayOutWrapped(pane, content) : LayOutLines(pane, content);
    // Once rows arrived below a held view, it is held as any view scrolled up is.
    if (!ShowsEnd())
        m_holding = false;
    return shownDropped;
}

// Moves the baseline without moving the view: the next layout sees a difference of 0 and does not
// shift the position for rows that belonged to the old content.
void CViewport::RowsReplaced(std::int64_t droppedRows)
{
    m_droppedRowsSeen = droppedRows;
}

// Keeps the same text at the top when rows vanish above it. With lines of 16 pixels and a position
// of 100, 3 dropped rows give 100 - 48 = 52 and the result 0; 10 dropped rows are 160 pixels, so
// the position becomes 0 and the result is 10.
std::int64_t CViewport::TakeDroppedRows(const ViewportPane& pane, std::int64_t droppedRows)
{
    const std::int64_t dropped = droppedRows - m_droppedRowsSeen;
    // Stored before the early return, so that rows dropped while the view followed the end are not
    // subtracted later, once it has been scrolled up.
    m_droppedRowsSeen = droppedRows;
    if (IsFollowing() || dropped <= 0)
        return 0;
    if (m_wordWrap) {
        const std::int64_t line = m_wrapTop.Line - dropped;
        m_wrapTop
            = line >= 0 ? WrapRow { static_cast<std::int32_t>(line), m_wrapTop.Byte } : WrapRow {};
        return line < 0 ? dropped : 0;
    }
    const std::int64_t droppedPixels = dropped * pane.LineHeight;
    const bool topDropped = m_vert.pixels < droppedPixels;
    m_vert.pixels = std::max<std::int64_t>(0, m_vert.pixels - droppedPixels);
    return topDropped ? dropped : 0;
}

std::int64_t CViewport::LayOutLines(const ViewportPane& pane, const ViewportContent& content)
{
    // Read before the range changes: added rows raise maxPixels, and a view that was at the end
    // would then no longer seem to be.
    const bool atBottom = IsFollowing();
    const std::int64_t shownDropped = TakeDroppedRows(pane, content.DroppedRows);
    const int extent = pane.BarExtent;

    // The vertical bar is fitted above the horizontal one as the last layout left it.
    const int bottom = m_horz.shown ? pane.Height + 1 - extent : pane.Height;
    // Only whole rows count. A height of 200 with lines of 16 holds 12, so 20 rows leave a range
    // of 8 * 16 = 128 pixels.
    const std::int64_t visibleLines = bottom / pane.LineHeight;
    m_vert.shown = visibleLines < content.Rows;
    if (m_vert.shown) {
        m_vert.length = std::max(0, bottom - 1);
        m_vert.maxPixels = (content.Rows - visibleLines) * pane.LineHeight;
        m_vert.pixels = atBottom ? m_vert.maxPixels : std::min(m_vert.pixels, m_vert.maxPixels);
        m_vert.range = ScaleScrollRange(m_vert.maxPixels);
    }

    const int right = m_vert.shown ? pane.Width + 1 - extent : pane.Width;
    // Rounded down to whole characters, with two character widths to spare after the widest line.
    // With 445 pixels of text area and characters of 8, 440 are visible; a widest line of 600
    // needs 616, which leaves a range of 176.
    const std::int64_t visibleWidth
        = (right - pane.GutterWidth) / pane.CharWidth * std::int64_t { pane.CharWidth };
    const std::int64_t neededWidth = content.WidestLine + 2 * std::int64_t { pane.CharWidth };
    m_horz.shown = visibleWidth < neededWidth;
    if (m_horz.shown) {
        m_horz.length = std::max(0, right - 1);
        m_horz.maxPixels = neededWidth - visibleWidth;
        m_horz.pixels = std::min(m_horz.pixels, m_horz.maxPixels);
        m_horz.range = ScaleScrollRange(m_horz.maxPixels);
    }
    return shownDropped;
}

std::int64_t CViewport::LayOutWrapped(const ViewportPane& pane, const ViewportContent& content)
{
    const bool atBottom = IsFollowing();
    const std::int64_t shownDropped = TakeDroppedRows(pane, content.DroppedRows);

    // Lines wrap, so nothing is ever wider than the text area.
    m_horz.shown = false;
    m_horz.pixels = 0;
    const std::int64_t visible = std::max<std::int64_t>(1, pane.Height / pane.LineHeight);
    // The row count is compared first, so FitsIn is asked only when the log is short enough to
    // have a chance.
    if (content.Rows <= visible && Rows()->FitsIn(visible)) {
        m_vert.shown = false;
        m_wrapTop = {};
        m_wrapBottom = {};
        m_vert.pixels = 0;
        m_vert.maxPixels = 0;
        return shownDropped;
    }
    // Set before Rows() is called below, since the width the lines wrap at depends on whether the
    // bar takes its share.
    m_vert.shown = true;
    m_vert.length = std::max(0, pane.Height - 1);
    // Only the rows near the top and the end are laid out: the bar counts lines, and is at
    // its maximum only while the view shows the end.
    const std::unique_ptr<const CRowMover> rows = Rows();
    m_wrapBottom = rows->Bottom(visible);
    m_vert.maxPixels = std::int64_t { m_wrapBottom.Line } * pane.LineHeight + 1;
    m_vert.range = ScaleScrollRange(m_vert.maxPixels);
    // A resize keeps the top line, on the row that now holds the top row's first byte.
    PlaceWrapTop(atBottom ? m_wrapBottom : rows->Snap(m_wrapTop));
    return shownDropped;
}

// Makes a new mover for the present text width at each call, so one should not be kept across a
// change of the pane or of m_vert.shown.
std::unique_ptr<const CRowMover> CViewport::Rows() const
{
    const ViewportPane pane = m_pane();
    return m_rowsAt(m_vert.shown ? pane.Width - pane.BarExtent - 1 : pane.Width);
}

void CViewport::SetWordWrap(bool wrap)
{
    if (wrap == m_wordWrap)
        return;
    // Both are read before the mode flips, because FirstRow and IsFollowing look at different
    // fields in each mode.
    const auto top = static_cast<std::int32_t>(FirstRow());
    const bool following = IsFollowing();
    m_wordWrap = wrap;
    if (wrap) {
        m_wrapTop = { top, 0 };
        m_wrapBottom = following ? m_wrapTop : WrapRow { top + 1, 0 };
        return;
    }
    m_vert.pixels = std::int64_t { top } * m_pane().LineHeight;
    m_vert.maxPixels = following ? m_vert.pixels : m_vert.pixels + 1;
    m_horz.pixels = 0;
}

bool CViewport::IsFollowing() const
{
    return !m_holding && ShowsEnd();
}

// Keeps a view that stands at the end from being pulled along by new rows. It lasts until a layout
// finds rows below the view or a scroll ends it.
void CViewport::Hold()
{
    m_holding = true;
}

// Equality counts as the end, so a wrapped log that fits in the pane, whose top and bottom are
// both reset, is followed as it grows.
bool CViewport::ShowsEnd() const
{
    if (m_wordWrap)
        return m_wrapTop >= m_wrapBottom;
    return m_vert.pixels >= m_vert.maxPixels;
}

std::int64_t CViewport::FirstRow() const
{
    const std::int32_t lineHeight = m_pane().LineHeight;
    // LayOutLines leaves the pixels as they were when it hides the bar, so they mean nothing
    // unless the bar is shown.
    if (!m_vert.shown || lineHeight == 0)
        return 0;
    if (m_wordWrap)
        return m_wrapTop.Line;
    return m_vert.pixels / lineHeight;
}

std::int64_t CViewport::PageRows() const
{
    const ViewportPane pane = m_pane();
    if (pane.LineHeight == 0)
        return 0;
    const int bottom = m_horz.shown ? pane.Height + 1 - pane.BarExtent : pane.Height;
    return std::max(0, bottom) / pane.LineHeight;
}

ViewportTop CViewport::Top() const
{
    if (m_wordWrap)
        return { m_wrapTop.Line, 0, 0, 0, m_wrapTop.Byte };
    const ViewportPane pane = m_pane();
    ViewportTop top;
    if (m_vert.shown) {
        const std::int64_t first = m_vert.pixels / pane.LineHeight;
        top.Line = static_cast<std::int32_t>(first);
        top.LineY = static_cast<std::int32_t>(first * pane.LineHeight - m_vert.pixels);
    }
    if (m_horz.shown) {
        const std::int64_t first = m_horz.pixels / pane.CharWidth;
        top.Column = static_cast<std::int32_t>(first);
        top.ColumnX = static_cast<std::int32_t>(first * pane.CharWidth - m_horz.pixels);
    }
    return top;
}

// Steps are converted from pixels to bar units and kept at 1 or more, so an arrow still moves a
// bar with a large scale: 16 pixels at a scale of 4 are 4 units, at a scale of 100 they would be
// 0.
ScrollBarState CViewport::BarOf(const Axis& axis, std::int32_t step)
{
    const double scale = axis.range.Scale;
    return { axis.shown, axis.length, axis.range.Maximum,
        BarPositionOf(axis.pixels, axis.maxPixels, axis.range),
        std::max(1, static_cast<int>(step / scale)),
        std::max(1, static_cast<int>(PAGE_LINES * step / scale)), scale };
}

ScrollBarState CViewport::VertBar() const
{
    return BarOf(m_vert, m_pane().LineHeight);
}

ScrollBarState CViewport::HorzBar() const
{
    return BarOf(m_horz, m_pane().CharWidth);
}

std::int32_t CViewport::LineBelowTop(std::int64_t rows) const
{
    return Rows()->LineBelow(m_wrapTop, rows);
}

void CViewport::SetWrapTop(WrapRow top)
{
    m_holding = false;
    PlaceWrapTop(top);
}

// Leaves m_holding alone, which is why LayOutWrapped uses it rather than SetWrapTop: a layout must
// not end a hold.
void CViewport::PlaceWrapTop(WrapRow top)
{
    m_wrapTop = std::min(top, m_wrapBottom);
    m_vert.pixels = m_wrapTop >= m_wrapBottom
        ? m_vert.maxPixels
        : std::int64_t { m_wrapTop.Line } * m_pane().LineHeight;
}

void CViewport::SetVertPixels(std::int64_t pixels)
{
    m_holding = false;
    if (!m_vert.shown)
        return;
    if (m_wordWrap) {
        const std::int64_t line = std::max<std::int64_t>(0, pixels) / m_pane().LineHeight;
        constexpr std::int64_t LAST_LINE = std::numeric_limits<std::int32_t>::max();
        SetWrapTop(pixels >= m_vert.maxPixels
                ? m_wrapBottom
                : WrapRow { static_cast<std::int32_t>(std::min(line, LAST_LINE)), 0 });
        return;
    }
    m_vert.pixels = std::clamp<std::int64_t>(pixels, 0, m_vert.maxPixels);
}

void CViewport::SetHorzPixels(std::int64_t pixels)
{
    if (!m_horz.shown)
        return;
    m_horz.pixels = std::clamp<std::int64_t>(pixels, 0, m_horz.maxPixels);
}

void CViewport::ScrollByRows(std::int64_t delta)
{
    if (m_wordWrap) {
        // Rows, not lines: a long line is read a row at a time, and holds more rows than the
        // log may have lines. The move stops at the first and last rows by itself; the clamp
        // only keeps a wild delta from overflowing.
        constexpr std::int64_t MOST_ROWS = std::numeric_limits<std::int32_t>::max();
        if (m_vert.shown)
            SetWrapTop(Rows()->Move(m_wrapTop, std::clamp(delta, -MOST_ROWS, MOST_ROWS)));
        return;
    }
    // No move can be longer than the rows, so a wild delta cannot overflow.
    const std::int64_t lines = m_rowCount + 1;
    // With 1000 rows a delta of two billion becomes 1001, still enough to reach either end, where
    // SetVertPixels stops it.
    delta = std::clamp(delta, -lines, lines);
    SetVertPixels(m_vert.pixels + delta * m_pane().LineHeight);
}

void CViewport::ScrollByColumns(std::int64_t delta)
{
    const std::int32_t charWidth = m_pane().CharWidth;
    // No move can be longer than the range, so a wild delta cannot overflow.
    const std::int64_t columns = m_horz.maxPixels / std::max(1, charWidth) + 1;
    // The added column makes up for the rounding: a range of 100 with characters of 8 gives 12 + 1
    // columns, or 104 pixels, enough to cross it whole.
    delta = std::clamp(delta, -columns, columns);
    SetHorzPixels(m_horz.pixels + delta * charWidth);
}

void CViewport::ToTop()
{
    SetVertPixels(0);
}

// Standing at the maximum is what following means, so this also makes later layouts move the view
// with new rows.
void CViewport::FollowEnd()
{
    SetVertPixels(m_vert.maxPixels);
}

void CViewport::ToFirstColumn()
{
    SetHorzPixels(0);
}

void CViewport::ToLastColumn()
{
    SetHorzPixels(m_horz.maxPixels);
}

void CViewport::ShowRowAtTop(std::int64_t row)
{
    SetVertPixels(row * m_pane().LineHeight);
}

void CViewport::EnsureRowVisible(std::int64_t row)
{
    const ViewportPane pane = m_pane();
    if (!m_vert.shown || pane.LineHeight == 0)
        return;
    if (m_wordWrap) {
        const std::unique_ptr<const CRowMover> rows = Rows();
        // A negative result means the page reaches past the last line, so no row below the top can
        // be out of view.
        const std::int32_t last = rows->LineBelow(m_wrapTop, PageRows() - 1);
        if (row < m_wrapTop.Line || (last >= 0 && row > last))
            SetWrapTop(rows->Snap({ static_cast<std::int32_t>(row), 0 }));
        return;
    }
    const std::int64_t first = m_vert.pixels / pane.LineHeight;
    const std::int64_t shown = pane.Height / pane.LineHeight;
    if (row < first || row > first + shown)
        SetVertPixels(row * pane.LineHeight);
}

void CViewport::EnsureWrapRowVisible(WrapRow row)
{
    if (!m_vert.shown)
        return;
    const std::unique_ptr<const CRowMover> rows = Rows();
    // Snapped to the start of its wrapped row, so that it compares properly with the top and last
    // rows, which are row starts too.
    const WrapRow target = rows->Snap(row);
    const WrapRow last = rows->Move(m_wrapTop, PageRows() - 1);
    if (target < m_wrapTop || last < target)
        SetWrapTop(target);
}

void CViewport::EnsureXVisible(std::int64_t x)
{
    const ViewportPane pane = m_pane();
    if (!m_horz.shown || pane.CharWidth == 0)
        return;
    const std::int64_t first = m_horz.pixels;
    const std::int64_t shown
        = (pane.Width - pane.GutterWidth) / pane.CharWidth * std::int64_t { pane.CharWidth };
    if (x < first || x > first + shown)
        SetHorzPixels(x);
}

// Returns false when no shown bar can take the turn, so the caller can skip repainting.
bool CViewport::Wheel(int down, int sideways)
{
    const bool vertical = down != 0 && m_vert.shown;
    const bool horizontal = sideways != 0 && m_horz.shown;
    if (!vertical && !horizontal)
        return false;
    if (vertical && m_wordWrap) {
        // A notch moves as many rows as its pixels hold, at least one.
        const std::int64_t rows = -down / m_pane().LineHeight;
        // Division drops the fraction: 120 with lines of 16 gives -7 rows, toward the top, while a
        // turn of 5 gives 0 and is raised to one row in its direction.
        SetWrapTop(Rows()->Move(m_wrapTop, rows != 0 ? rows : (down > 0 ? -1 : 1)));
    } else if (vertical) {
        SetVertPixels(m_vert.pixels - down);
    }
    if (horizontal)
        SetHorzPixels(m_horz.pixels - sideways);
    return true;
}

void CViewport::StepVert(ScrollStep step)
{
    const std::int64_t rows = RowsOfStep(step);
    if (m_wordWrap && rows != 0) {
        SetWrapTop(Rows()->Move(m_wrapTop, rows));
        return;
    }
    SetVertPixels(PixelsOfStep(step, m_vert.pixels, m_vert.maxPixels, m_pane().LineHeight));
}

void CViewport::StepHorz(ScrollStep step)
{
    SetHorzPixels(PixelsOfStep(step, m_horz.pixels, m_horz.maxPixels, m_pane().CharWidth));
}

void CViewport::DragVertTo(std::int64_t position)
{
    SetVertPixels(PixelsOfBarPosition(position, m_vert.maxPixels, m_vert.range));
}

void CViewport::DragHorzTo(std::int64_t position)
{
    SetHorzPixels(PixelsOfBarPosition(position, m_horz.maxPixels, m_horz.range));
}

// True only with wrap, where the value is rounded to a line's first row and the position kept may
// differ from the one the bar asked for.
bool CViewport::TakeVertBarValue(int value)
{
    if (!m_vert.shown)
        return false;
    if (m_wordWrap) {
        SetVertPixels(PixelsOfBarPosition(value, m_vert.maxPixels, m_vert.range));
        return true;
    }
    m_vert.pixels = PixelsOfBarPosition(value, m_vert.maxPixels, m_vert.range);
    return false;
}

void CViewport::TakeHorzBarValue(int value)
{
    if (m_horz.shown)
        m_horz.pixels = PixelsOfBarPosition(value, m_horz.maxPixels, m_horz.range);
}
