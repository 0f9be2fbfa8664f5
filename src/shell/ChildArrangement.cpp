/*
 * Places the windows of the area on request and again whenever its viewport changes size. Tile and
 * Cascade set and clear m_tiled, and FollowResize reads it to choose between tiling anew and only
 * moving windows back inside. Minimised windows are left out of both and are placed by
 * ArrangeIcons alone. Sizes are taken from the viewport, since that is what the windows lie in.
 */
#include "shell/ChildArrangement.h"

#include "shell/ChildPlacement.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <cmath>
#include <optional>
#include <utility>

namespace {

// Hidden windows are left out. Creation order keeps each window's place in a tiling the same,
// whichever window is active.
QList<QMdiSubWindow*> WindowsWhere(const QMdiArea* area, bool minimized)
{
    QList<QMdiSubWindow*> windows;
    const QList<QMdiSubWindow*> all = area->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow* window : all) {
        if (!window->isHidden() && window->isMinimized() == minimized)
            windows.append(window);
    }
    return windows;
}

} // namespace

CChildArrangement::CChildArrangement(QMdiArea* area)
    : QObject(area)
    , m_area(area)
    , m_viewport(area->viewport())
{
    m_viewport->installEventFilter(this);
}

void CChildArrangement::Cascade()
{
    m_tiled = false;
    const QList<QMdiSubWindow*> stack = m_area->subWindowList(QMdiArea::StackingOrder);
    // Empty for the first window, which therefore goes to the top-left corner.
    std::optional<QPoint> previous;
    for (QMdiSubWindow* window : stack) {
        if (window->isHidden() || window->isMinimized())
            continue;
        if (window->isMaximized())
            window->showNormal();
        // The top margin is the title bar's height, used as the step. In an area of 900 by 600
        // with a step of 20 there is room for 600 / 60 = 10 steps, 200 pixels: windows are 700 by
        // 400, at (0, 0), (20, 20) and on to (200, 200), and the twelfth starts at (0, 0) again.
        const QRect place = CascadedChildGeometry(
            m_area->viewport()->size(), window->contentsMargins().top(), previous);
        window->setGeometry(place);
        previous = place.topLeft();
    }
}

void CChildArrangement::Tile()
{
    m_tiled = true;
    const QList<QMdiSubWindow*> windows = WindowsWhere(m_area, false);
    if (windows.isEmpty())
        return;
    const int count = static_cast<int>(windows.size());
    // Three windows still make one column; four make two, and nine make three.
    const int columns = count > 3 ? static_cast<int>(std::sqrt(count)) : 1;
    const QRect area = m_area->viewport()->rect();
    int next = 0;
    for (int column = 0; column < columns; ++column) {
        // The remainder goes to the last columns, one window each: 11 windows in 3 columns give 3,
        // 4 and 4 rows. The rows add up to count, which keeps next within the list.
        const int rows = count / columns + (column >= columns - count % columns ? 1 : 0);
        // Each edge is worked out from the whole width, so that rounding leaves no gaps: 1000
        // pixels in 3 columns have edges at 0, 333, 666 and 1000. The rows are done likewise.
        const int left = area.width() * column / columns;
        const int right = area.width() * (column + 1) / columns;
        for (int row = 0; row < rows; ++row) {
            QMdiSubWindow* window = windows[next++];
            if (window->isMaximized())
                window->showNormal();
            const int top = area.height() * row / rows;
            const int bottom = area.height() * (row + 1) / rows;
            window->setGeometry(left, top, right - left, bottom - top);
        }
    }
}

void CChildArrangement::ArrangeIcons()
{
    // Minimised windows in a row along the bottom edge, from the left, in further rows
    // above when one row is full.
    const QList<QMdiSubWindow*> windows = WindowsWhere(m_area, true);
    const QRect area = m_area->viewport()->rect();
    int x = 0;
    int rowBottom = area.height();
    for (QMdiSubWindow* window : windows) {
        const QSize size = window->size();
        // In an area 500 wide, the third window of width 200 would reach 600 and starts a new row.
        // Asking for x > 0 keeps a window wider than the area from leaving an empty row below it.
        if (x > 0 && x + size.width() > area.width()) {
            x = 0;
            rowBottom -= size.height();
        }
        window->move(x, rowBottom - size.height());
        x += size.width();
    }
}

bool CChildArrangement::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport is asked for by the pointer kept: while the area goes, it is half gone.
    if (event->type() == QEvent::Resize && watched == m_viewport)
        FollowResize();
    return QObject::eventFilter(watched, event);
}

void CChildArrangement::FollowResize()
{
    if (m_tiled) {
        Tile();
        return;
    }
    const QSize area = m_area->viewport()->size();
    for (QMdiSubWindow* window : WindowsWhere(m_area, false)) {
        // A window that still fits gets its own geometry back and stays where the user put it.
        // Maximised ones are left to the area, which sizes them itself.
        if (!window->isMaximized())
            window->setGeometry(FittedChildGeometry(window->geometry(), area));
    }
}
