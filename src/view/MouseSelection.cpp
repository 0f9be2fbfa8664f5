/*
 * Turns mouse events into the store's selection. A point is matched to a row of the last paint and
 * then to a span of bytes. The press keeps its span as the anchor, counted from the start of the
 * log, and each later move joins it with the span under the pointer. SetSelection writes the
 * result to the store and remembers it, so that a Shift press can tell whether the selection has
 * changed since. While a drag is outside the text, a timer repeats the join with the last pointer
 * position.
 */
#include "view/MouseSelection.h"

#include "render/CellLayout.h"
#include "render/LinePainter.h"
#include "render/LogRenderer.h"
#include "render/RowMap.h"
#include "textstore/TextStore.h"
#include "view/LikeThisText.h"
#include "view/WrappedRows.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimerEvent>

#include <algorithm>
#include <string_view>
#include <utility>

namespace {

// Rounds down, where C++ division rounds toward zero. With rows 20 pixels high, a point 5 above
// the first gives -5 / 20 = 0 with a remainder, so -1: the row above and not the first one.
std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor)
{
    const std::int64_t quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

} // namespace

CMouseSelection::CMouseSelection(
    const CLogRenderer& renderer, CTextStore& store, SHooks hooks, QObject* parent)
    : QObject(parent)
    , m_renderer(renderer)
    , m_store(store)
    , m_hooks(std::move(hooks))
{
}

void CMouseSelection::Press(const QMouseEvent& event)
{
    // RowAtY divides by the line height, so nothing can be hit while it is 0.
    if (event.button() != Qt::LeftButton || m_renderer.LineHeight == 0)
        return;
    const QPoint point = event.position().toPoint();
    m_pointer = point;
    m_dragging = true;
    // Asked before the timer is invalidated, which IsThirdClick needs valid. The invalidation then
    // lets one double click serve one press only.
    const bool thirdClick = IsThirdClick(point);
    m_sinceDoubleClick.invalidate();
    m_wholeLines = thirdClick || point.x() < m_renderer.GutterWidth;
    if (thirdClick && m_hooks.TripleClicked)
        m_hooks.TripleClicked();

    std::int32_t selStart = 0;
    std::int32_t selExtent = 0;
    m_store.GetSelection(&selStart, &selExtent);
    const std::int64_t dropped = m_store.DroppedBytes;
    // The start is compared as counted from the start of the log, so dropped text alone does not
    // make a selection that moved with it look like another's.
    const bool stillOurs
        = m_hasAnchor && selStart + dropped == m_setStart && selExtent == m_setExtent;
    if ((event.modifiers() & Qt::ShiftModifier) != 0 && (stillOurs || selExtent >= 1)) {
        // Extends from where the selection began: this one's own start, or another's (a
        // find's) first offset.
        if (!stillOurs)
            m_anchor = { selStart + dropped, selStart + dropped };
        m_hasAnchor = true;
        m_moved = true;
        SelectTo(point);
    } else {
        m_anchor = Absolute(SpanAt(point, m_wholeLines));
        m_hasAnchor = true;
        // Whole lines are selected by the press itself, so such a drag counts as moved at once.
        m_moved = m_wholeLines;
        if (m_wholeLines)
            SelectTo(point);
        else
            SetSelection(0, -1);
    }
    m_hooks.Repaint();
}

void CMouseSelection::Move(const QMouseEvent& event)
{
    if (!m_dragging)
        return;
    m_pointer = event.position().toPoint();
    // A small movement inside the pressed character stays a click. Once m_moved is set this test
    // is skipped, so that going back to that character shrinks the selection again.
    if (!m_moved && Absolute(SpanAt(m_pointer, m_wholeLines)) == m_anchor)
        return;
    m_moved = true;
    SelectTo(m_pointer);
    UpdateAutoscroll();
    m_hooks.Repaint();
}

void CMouseSelection::Release(const QMouseEvent& event)
{
    if (event.button() != Qt::LeftButton || !m_dragging)
        return;
    m_dragging = false;
    m_autoscroll.stop();
    std::int32_t extent = 0;
    m_store.GetSelection(nullptr, &extent);
    if (extent >= 1 && m_hooks.Finished)
        m_hooks.Finished();
}

bool CMouseSelection::DoubleClick(const QMouseEvent& event)
{
    m_dragging = false;
    m_autoscroll.stop();
    // Without an anchor, a Shift press after this extends from the first offset of what the store
    // has selected, such as the word chosen with Ctrl.
    m_hasAnchor = false;
    m_doubleClickPoint = event.position().toPoint();
    m_sinceDoubleClick.start();
    if ((event.modifiers() & Qt::ControlModifier) != 0) {
        SelectWordAt(m_doubleClickPoint);
        return true;
    }
    SetSelection(0, -1);
    return false;
}

bool CMouseSelection::IsThirdClick(QPoint point) const
{
    // The elapsed time means nothing on an invalid timer, so validity is tested first.
    return m_sinceDoubleClick.isValid()
        && m_sinceDoubleClick.elapsed() <= QApplication::doubleClickInterval()
        && (point - m_doubleClickPoint).manhattanLength() <= QApplication::startDragDistance();
}

void CMouseSelection::SelectWordAt(QPoint point)
{
    const std::int64_t offset = OffsetAt(point);
    const std::string_view word = WordAround(m_store, offset);
    if (word.empty()) {
        SetSelection(0, -1);
        return;
    }
    // The word lies in its line's text: where it starts follows from where that starts.
    const std::int32_t line = m_store.LineIndexAt(offset);
    // The word and the line are views of the same text, so the difference of their pointers is the
    // word's byte offset in the line. For a line at 100 and a word of 3 bytes at its byte 4, the
    // selection is 104 to 106.
    const std::int64_t start
        = m_store.LineStart(line) + (word.data() - m_store.LineText(line).data());
    SetSelection(start, start + static_cast<std::int64_t>(word.size()) - 1);
    std::int32_t extent = 0;
    m_store.GetSelection(nullptr, &extent);
    // The double click has ended the drag, so Release returns early and the hook has to be called
    // from here.
    if (extent >= 1 && m_hooks.Finished)
        m_hooks.Finished();
}

void CMouseSelection::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_autoscroll.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    const QRect area = m_hooks.TextArea();
    const int lineHeight = std::max(1, m_renderer.LineHeight);
    std::int64_t delta = 0;
    if (m_dragging && m_pointer.y() < area.top())
        delta = -(1 + (area.top() - m_pointer.y()) / lineHeight);
    else if (m_dragging && m_pointer.y() > area.bottom())
        delta = 1 + (m_pointer.y() - area.bottom()) / lineHeight;
    // Reached when the drag has ended or the pointer is back inside the text.
    if (delta == 0) {
        m_autoscroll.stop();
        return;
    }
    // The scroll repaints, so the hit test below sees the lines as they now lie.
    m_hooks.ScrollByLines(delta);
    // A pointer held still sends no move events, so the selection has to follow the scroll from
    // here.
    SelectTo(m_pointer);
    m_hooks.Repaint();
}

CMouseSelection::SRowAt CMouseSelection::RowAtY(int y) const
{
    const PaintInput& painted = m_renderer.LastInput();
    const std::int64_t rows
        = FloorDiv(std::int64_t { y } - painted.FirstLineY, m_renderer.LineHeight);
    const CRowMap& map = painted.Rows != nullptr ? *painted.Rows : AllLinesMap();
    SRowAt at;
    if (!painted.WordWrap) {
        const std::int64_t row = painted.FirstLine + rows;
        const std::int32_t rowCount = map.RowCount(m_store);
        // A point above or below the rows takes the nearest one. The clamp needs at least one row,
        // which SpanAt checks before it calls this.
        at.Line = map.LineOfRow(
            m_store, static_cast<std::int32_t>(std::clamp<std::int64_t>(row, 0, rowCount - 1)));
        at.End = VisibleLength(m_store, at.Line);
        at.Below = row >= rowCount;
        return at;
    }
    // Wrapped rows, as the last paint laid them out from its top row.
    const CWrappedRows wrapped(
        m_renderer, m_store, map, m_renderer.WrapWidth(m_hooks.TextArea().width()));
    const WrapRow top = wrapped.Snap({ painted.FirstLine, painted.FirstRowByte });
    // A wrapped row's Line is its entry of the map.
    const WrapRow row = wrapped.Move(top, rows);
    at.Line = map.LineOfRow(m_store, row.Line);
    at.Start = row.Byte;
    at.Below = rows > 0 && wrapped.LineBelow(top, rows) < 0;
    const WrapRow next = wrapped.Move(row, 1);
    // A row ends where the next row of the same line begins, and a line's last row ends with its
    // visible text. The byte test also covers a Move that could go no further and gave the same
    // row.
    at.End = next.Line == row.Line && next.Byte > row.Byte ? next.Byte
                                                           : VisibleLength(m_store, at.Line);
    return at;
}

CMouseSelection::SSpan CMouseSelection::SpanAt(QPoint point, bool wholeLines) const
{
    const PaintInput& painted = m_renderer.LastInput();
    const CRowMap& map = painted.Rows != nullptr ? *painted.Rows : AllLinesMap();
    // The default span, 0 to -1, holds no byte.
    if (map.RowCount(m_store) <= 0 || m_renderer.LineHeight == 0)
        return {};
    const SRowAt row = RowAtY(point.y());
    const std::int32_t line = row.Line;
    const std::int64_t start = m_store.LineStart(line);
    if (wholeLines) {
        // The whole line with its line break; the last line has none.
        const std::int64_t end = line + 1 < m_store.LineCount ? m_store.LineStart(line + 1)
                                                              : start + m_store.LineLength(line);
        return { start, end - 1 };
    }
    const std::int64_t lineEnd = start + VisibleLength(m_store, line);
    // Below the last line counts as past its end.
    if (row.Below)
        return { lineEnd, lineEnd - 1 };
    const auto* text = reinterpret_cast<const unsigned char*>(m_store.LineText(line).data());
    SCellMetrics metrics = CellMetricsOf(m_renderer);
    std::int64_t rowX = m_renderer.GutterWidth;
    if (painted.WordWrap) {
        // A row's tab stops count from its own start.
        metrics.TextX = 0;
    } else {
        // Scrolling sideways puts the start of the row left of the gutter's edge: with a gutter of
        // 40, FirstColumnX 0, characters 8 wide and FirstColumn 10, it lies at 40 - 80 = -40. The
        // product is made in 64 bits so that a far column does not overflow.
        rowX += painted.FirstColumnX
            - static_cast<std::int64_t>(m_renderer.CharWidth) * painted.FirstColumn;
    }
    const SCharHit hit = CharAtX(metrics, text + row.Start, row.End - row.Start, point.x() - rowX);
    // Past the end, a selection that starts there takes the line break (or the next row) and
    // one that ends there stops at the last character.
    const std::int64_t rowEnd = start + row.End;
    if (hit.PastEnd)
        return { rowEnd, rowEnd - 1 };
    return { start + row.Start + hit.First, start + row.Start + hit.Last };
}

std::int64_t CMouseSelection::OffsetAt(QPoint point) const
{
    if (point.x() < m_renderer.GutterWidth)
        return -1;
    const SSpan span = SpanAt(point, false);
    // Past the end of a line the span holds no character.
    return span.High >= span.Low ? span.Low : -1;
}

CMouseSelection::SSpan CMouseSelection::Absolute(SSpan span) const
{
    return { span.Low + m_store.DroppedBytes, span.High + m_store.DroppedBytes };
}

void CMouseSelection::SelectTo(QPoint point)
{
    const SSpan current = SpanAt(point, m_wholeLines);
    // The anchor's text may have been dropped since; the selection then starts at the oldest.
    const std::int64_t dropped = m_store.DroppedBytes;
    // If 500 bytes were dropped and the anchor was byte 300, low becomes 0 and high -200, so the
    // end then comes from the pointer's span alone.
    const std::int64_t low = std::max<std::int64_t>(0, m_anchor.Low - dropped);
    const std::int64_t high = m_anchor.High - dropped;
    // Taking the outer ends makes a drag work in both directions. Past a line end at 112 the span
    // is 112 to 111: a drag from 105 to there selects 105 to 111, while one from there to 115
    // starts at 112 and so includes the line break.
    SetSelection(std::min(low, current.Low), std::max(high, current.High));
}

void CMouseSelection::SetSelection(std::int64_t first, std::int64_t last)
{
    // A selection of one byte cannot be told from none (its extent is 0): none it is.
    if (last - first < 1) {
        first = 0;
        last = 0;
    }
    // Both ends are included, so bytes 10 to 14 have an extent of 4. Callers clear the selection
    // by passing 0 and -1, which becomes 0 and 0 above.
    m_setStart = first + m_store.DroppedBytes;
    m_setExtent = last - first;
    m_store.SetSelection(static_cast<std::int32_t>(first), static_cast<std::int32_t>(last - first));
}

void CMouseSelection::UpdateAutoscroll()
{
    const QRect area = m_hooks.TextArea();
    const bool outside = m_pointer.y() < area.top() || m_pointer.y() > area.bottom();
    // Starting an active timer again would put off its next tick, and a pointer that keeps moving
    // outside could hold up the scroll.
    if (outside && !m_autoscroll.isActive())
        m_autoscroll.start(AUTOSCROLL_MS, this);
    else if (!outside)
        m_autoscroll.stop();
}
