#include "command/CommandActions.h"
#include "command/CommandMenuHost.h"
#include "document/SkimtrailDoc.h"
#include "render/RowMap.h"
#include "resources/MenuTables.h"
#include "textstore/TextStore.h"
#include "view/LikeThisText.h"
#include "view/PanePointer.h"
#include "view/SkimtrailView.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <limits>
#include <optional>

// The keys, the wheel and the mouse of the view.

namespace {

// How far Shift with a key moves the current line, in rows; none for other keys.
std::optional<std::int64_t> ExtensionRows(int key, std::int64_t pageRows)
{
    switch (key) {
    case Qt::Key_Up:
        return -1;
    case Qt::Key_Down:
        return 1;
    case Qt::Key_PageUp:
        return -pageRows;
    case Qt::Key_PageDown:
        return pageRows;
    case Qt::Key_Home:
        return std::numeric_limits<std::int32_t>::min();
    case Qt::Key_End:
        return std::numeric_limits<std::int32_t>::max();
    default:
        return std::nullopt;
    }
}

} // namespace

bool CSkimtrailView::eventFilter(QObject* watched, QEvent* event)
{
    // The wheel over a bar scrolls the view as it does anywhere else in it.
    const bool isBar = watched == VertScrollBar || watched == HorzScrollBar;
    if (isBar && event->type() == QEvent::Wheel) {
        ScrollByWheel(*static_cast<QWheelEvent*>(event));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CSkimtrailView::wheelEvent(QWheelEvent* event)
{
    ScrollByWheel(*event);
    QWidget::wheelEvent(event);
}

void CSkimtrailView::ScrollByWheel(const QWheelEvent& event)
{
    // A notch moves 120 pixels, as a bar position of an unscaled range; toward the top (or
    // the left) when positive. Shift turns the wheel sideways.
    const QPoint delta = event.angleDelta();
    const bool shift = (event.modifiers() & Qt::ShiftModifier) != 0;
    const int sideways = delta.x() != 0 ? delta.x() : (shift ? delta.y() : 0);
    const int down = shift ? 0 : delta.y();
    if (!m_viewport.Wheel(down, sideways))
        return;
    ShowViewport();
    Repaint();
}

void CSkimtrailView::keyPressEvent(QKeyEvent* event)
{
    const bool control = (event->modifiers() & Qt::ControlModifier) != 0;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter) {
        // Where Enter picks nothing it marks the end, as it does under tail -f.
        if (!m_pointer->Enter())
            InsertMark();
        event->accept();
        return;
    }
    const std::int64_t pageRows = std::max<std::int64_t>(1, m_viewport.PageRows());
    if ((event->modifiers() & Qt::ShiftModifier) != 0) {
        if (const std::optional<std::int64_t> rows = ExtensionRows(event->key(), pageRows)) {
            ExtendSelection(*rows);
            event->accept();
            return;
        }
    }
    switch (event->key()) {
    case Qt::Key_Up:
        ScrollByLines(-1);
        break;
    case Qt::Key_Down:
        ScrollByLines(1);
        break;
    case Qt::Key_PageUp:
        ScrollByLines(-pageRows);
        break;
    case Qt::Key_PageDown:
        ScrollByLines(pageRows);
        break;
    case Qt::Key_Left:
        ScrollByColumns(-1);
        break;
    case Qt::Key_Right:
        ScrollByColumns(1);
        break;
    case Qt::Key_Home:
        if (control)
            m_viewport.ToTop();
        else
            m_viewport.ToFirstColumn();
        ShowViewport();
        Repaint();
        break;
    case Qt::Key_End:
        if (control)
            m_viewport.FollowEnd();
        else
            m_viewport.ToLastColumn();
        ShowViewport();
        Repaint();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void CSkimtrailView::ExtendSelection(std::int64_t delta)
{
    const std::int32_t line = m_cursor.Extend(Rows(), delta, TopLine());
    if (line < 0)
        return;
    // Step by step the view moves only as far as the line needs, as a caret's would.
    const std::int64_t row = Rows().RowAtOrAfter(m_pDocument->Store, line);
    const std::int64_t first = FirstLineShown();
    const std::int64_t last = first + std::max<std::int64_t>(1, m_viewport.PageRows()) - 1;
    if (m_viewport.IsWordWrap())
        EnsureLineVisible(line);
    else if (row < first)
        m_viewport.ScrollByRows(row - first);
    else if (row > last)
        m_viewport.ScrollByRows(row - last);
    ShowViewport();
    Repaint();
}

std::int32_t CSkimtrailView::RowAtY(int y)
{
    const PaintInput& painted = Renderer.LastInput();
    if (Renderer.LineHeight == 0 || y < painted.FirstLineY)
        return -1;
    if (m_viewport.IsWordWrap())
        return m_viewport.LineBelowTop(y / Renderer.LineHeight);
    const std::int64_t row
        = painted.FirstLine + (std::int64_t { y } - painted.FirstLineY) / Renderer.LineHeight;
    return row < Rows().RowCount(m_pDocument->Store) ? static_cast<std::int32_t>(row) : -1;
}

std::int32_t CSkimtrailView::LineAtY(int y)
{
    const std::int32_t row = RowAtY(y);
    return row >= 0 ? Rows().LineOfRow(m_pDocument->Store, row) : -1;
}

void CSkimtrailView::mousePressEvent(QMouseEvent* event)
{
    // The line a context menu is asked on is pointed at too, for the items that act on it.
    const bool left = event->button() == Qt::LeftButton;
    const bool pointing = left || event->button() == Qt::RightButton;
    const std::int32_t row
        = pointing && Renderer.LineHeight != 0 ? RowAtY(event->position().toPoint().y()) : -1;
    const CTextStore& store = m_pDocument->Store;
    if (left && row >= 0)
        m_cursor.Set(Rows().LineOfRow(store, row));
    // The pointer repaints, the band with what it selects.
    m_pointer->Press(*event);
    m_doubleClickedLine = -1;
    QWidget::mousePressEvent(event);
    if (row >= 0)
        Q_EMIT LinePointed(store.DroppedLines + Rows().LineOfRow(store, row));
}

void CSkimtrailView::mouseMoveEvent(QMouseEvent* event)
{
    m_pointer->Move(*event);
    QWidget::mouseMoveEvent(event);
    const std::int32_t line = LineAtY(event->position().toPoint().y());
    const std::int64_t logLine = line >= 0 ? m_pDocument->Store.DroppedLines + line : -1;
    if (logLine != m_lineUnderPointer && logLine >= 0)
        Q_EMIT LineUnderPointer(logLine);
    m_lineUnderPointer = logLine;
}

void CSkimtrailView::mouseDoubleClickEvent(QMouseEvent* event)
{
    CTextStore& store = m_pDocument->Store;
    if (event->button() == Qt::LeftButton && Renderer.LineHeight != 0) {
        m_doubleClickedLine = -1;
        const std::int32_t row = RowAtY(event->position().toPoint().y());
        if (!m_pointer->DoubleClick(*event) && row >= 0) {
            m_doubleClickedLine = Rows().LineOfRow(store, row);
            store.ToggleMarks(m_doubleClickedLine, MARK_TAG);
        }
        Repaint();
        // Qt's own handling would take it for a press again and select anew.
        event->accept();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void CSkimtrailView::UntagDoubleClickedLine()
{
    CTextStore& store = m_pDocument->Store;
    if (m_doubleClickedLine >= 0 && m_doubleClickedLine < store.LineCount)
        store.ToggleMarks(m_doubleClickedLine, MARK_TAG);
    m_doubleClickedLine = -1;
}

void CSkimtrailView::mouseReleaseEvent(QMouseEvent* event)
{
    m_pointer->Release(*event);
    if (event->button() == Qt::RightButton)
        ShowContextMenu(event->position().toPoint());
    QWidget::mouseReleaseEvent(event);
}

void CSkimtrailView::ShowContextMenu(QPoint point)
{
    // Taken now: the log may grow and scroll while the menu is open. The choice runs before
    // the menu returns.
    m_likeThis = LikeThisText(m_pDocument->Store, m_pointer->OffsetAt(point));
    m_menuLine = LineAtY(point.y());
    // Where the pointer is now, not where the button went up. The window's menu when there is
    // one, so that its items are the menu bar's; alone, only this view's commands.
    const bool inColumn = Renderer.Column != nullptr && point.x() < Renderer.GutterWidth;
    const MenuPopupDef& menu = inColumn ? TimeColumnMenu() : LogContextMenu();
    if (CCommandMenuHost* host = FindCommandMenuHost(this))
        host->ExecContextMenu(menu, this, QCursor::pos());
    else
        ExecCommandMenu(menu, { &m_commands.Handlers() }, this, QCursor::pos());
    m_likeThis.clear();
    m_menuLine = -1;
}
