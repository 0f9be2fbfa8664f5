/*
 * Keeps one tab for each child window of the QMdiArea that is not hidden, and turns actions on a
 * tab into actions on its window. The tabs live in two parallel places, the items of the base
 * strip and m_tabs, and an index means the same tab in both, so they are changed together. Window
 * changes arrive through the hook: most lead to SyncTabs, which compares the tabs with the area's
 * windows, while title changes go through RefreshTab and its timer. In the other direction a
 * chosen, closed or dragged-over tab acts on the window, and the resulting window events bring the
 * bar up to date.
 */
#include "mditabs/MDITabBar.h"

#include "mditabs/MDIClientHook.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTimerEvent>

#include <algorithm>
#include <utility>

namespace {

int ToInt(qsizetype value)
{
    return static_cast<int>(value);
}

} // namespace

bool CTabDropTarget::Register(CMDITabBar* bar)
{
    bar->setAcceptDrops(true);
    return true;
}

// Activating the window is enough here: the hook hears of it and selects the tab. A point outside
// the tabs gives no window and changes nothing.
Qt::DropAction CTabDropTarget::OnDragOver(CMDITabBar* bar, const QPoint& point) const
{
    QMdiSubWindow* window = bar->GetTabWindow(bar->HitTest(point));
    QMdiArea* area = bar->GetMDIClient();
    if (window && area)
        area->setActiveSubWindow(window);
    return Qt::IgnoreAction;
}

CMDITabBar::CMDITabBar()
{
    setObjectName(QStringLiteral("MDITabBar"));
    setContentsMargins(m_nBorder, m_nBorder, m_nBorder, m_nBorder);
}

// The hook sets m_pHook before this call and takes the bar down again when it returns false. Of
// the style only hot tracking, focus and visibility are read.
bool CMDITabBar::Create(QWidget* parent, std::uint32_t style)
{
    if (!parent)
        return false;
    setParent(parent);
    setFont(QApplication::font("QTabBar"));
    SetImageList(&m_imageList);
    SetHotTracking((style & TCS_HOTTRACK) != 0);
    setFocusPolicy((style & TCS_FOCUSNEVER) != 0 ? Qt::NoFocus : Qt::ClickFocus);
    m_dropTarget.Register(this);
    // setParent leaves a widget hidden, so visibility is set after it.
    setVisible((style & WS_VISIBLE) != 0);
    return true;
}

void CMDITabBar::SyncTabs()
{
    QMdiArea* area = GetMDIClient();
    if (!area)
        return;
    // GetMDIClient returned an area, so m_pHook is not null here.
    bool changed = m_pHook->m_bLayoutPending;
    // The call stands before || so that it runs even when changed is already true. Both removals
    // come before the index map is built, since they shift the indexes; AddTab only appends and
    // leaves them valid.
    changed = RemoveVanishedTabs() || changed;
    changed = RemoveHiddenTabs() || changed;

    // Each window is looked up once, so that a pass costs as much as its windows, not their
    // square.
    const int rows = GetRowCount();
    QHash<const QWidget*, int> indexOf;
    indexOf.reserve(m_tabs.size());
    for (int i = 0; i < ToInt(m_tabs.size()); ++i)
        indexOf.insert(m_tabs[i].pChildWnd.data(), i);

    // Top of the stacking order first, so that windows met together get tabs in that order.
    const QMdiSubWindow* active = area->currentSubWindow();
    // Stays -1 when no window is active or the active one is hidden; the selection is then left as
    // it is.
    int activeIndex = -1;
    const QList<QMdiSubWindow*> windows = area->subWindowList(QMdiArea::StackingOrder);
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        QMdiSubWindow* window = *it;
        if (window->isHidden())
            continue;
        int index = indexOf.value(window, -1);
        if (index < 0) {
            AddTab(window);
            index = ToInt(m_tabs.size()) - 1;
            changed = true;
        } else if (UpdateTabText(index, window)) {
            // A new text alone leaves the frame's layout as it was, unless the rows change.
            changed = changed || GetRowCount() != rows;
        }
        if (window == active)
            activeIndex = index;
    }

    if (activeIndex >= 0 && activeIndex != GetCurSel())
        SetCurSel(activeIndex);
    else if (!changed)
        return;
    RecalcFrameLayout();
    // Cleared only after the layout, because the layout may itself resize the QMdiArea, which sets
    // the flag again and posts another pass. That pass then finds nothing changed and stops,
    // instead of laying out once more.
    if (m_pHook)
        m_pHook->m_bLayoutPending = false;
}

// Does not look for a tab the window already has; the caller checks that first, as SyncTabs does
// with its map.
bool CMDITabBar::AddTab(QMdiSubWindow* pChildWnd)
{
    if (!pChildWnd || !pChildWnd->mdiArea() || pChildWnd->isHidden())
        return false;
    const QByteArray className = pChildWnd->metaObject()->className();
    const int image = ImageFor(pChildWnd);
    const QString title = GetTabTitle(pChildWnd);
    const int index = ToInt(m_tabs.size());
    InsertItem(index, GetTabLabel(pChildWnd), image);
    if (m_tabLabel)
        SetItemTip(index, title);
    m_tabs.append(TabEntry { title, className, pChildWnd });
    return true;
}

bool CMDITabBar::RemoveTab(QMdiSubWindow* pChildWnd, bool bRecalcLayout)
{
    const int index = FindTab(pChildWnd);
    if (index < 0)
        return false;
    DeleteItem(index);
    m_tabs.removeAt(index);
    if (bRecalcLayout)
        RecalcFrameLayout();
    return true;
}

// A null window matches no tab, not even one whose own window is gone. The class name must match
// as well as the address.
int CMDITabBar::FindTab(const QWidget* hWnd) const
{
    if (!hWnd)
        return -1;
    for (int i = 0; i < ToInt(m_tabs.size()); ++i) {
        const TabEntry& entry = m_tabs[i];
        if (entry.pChildWnd.data() == hWnd && entry.strClassName == hWnd->metaObject()->className())
            return i;
    }
    return -1;
}

// The note is part of the result, so a new note alone counts as a changed title in UpdateTabText.
QString CMDITabBar::GetTabTitle(const QMdiSubWindow* pChildWnd) const
{
    const QString note = m_tabNote ? m_tabNote(pChildWnd) : QString();
    return note.isEmpty() ? pChildWnd->windowTitle()
                          : pChildWnd->windowTitle() + QLatin1Char(' ') + note;
}

// Tabs already there keep their text until the next SyncTabs or RefreshTab.
void CMDITabBar::SetTabNote(std::function<QString(const QMdiSubWindow*)> note)
{
    m_tabNote = std::move(note);
}

void CMDITabBar::SetTabLabel(std::function<QString(const QMdiSubWindow*)> label)
{
    m_tabLabel = std::move(label);
}

void CMDITabBar::RefreshTab(const QMdiSubWindow* pChildWnd)
{
    if (!m_staleTabs.contains(pChildWnd))
        m_staleTabs.append(pChildWnd);
    // A running timer is not restarted, so steady changes cannot keep pushing the refresh back.
    if (m_refreshTimer.isActive())
        return;
    // Even past the gap the pass waits for the events now handled: the captions of all logs
    // change in the same second, and their tabs go in one pass.
    const qint64 since = m_lastRefresh.isValid() ? m_lastRefresh.elapsed() : RefreshGapMs;
    // With the last refresh 120 ms ago the timer runs 380 ms; after 700 ms, or on the first call,
    // it runs 0 ms and fires once the pending events are handled.
    m_refreshTimer.start(static_cast<int>(std::max<qint64>(RefreshGapMs - since, 0)), this);
}

void CMDITabBar::RefreshStaleTabs()
{
    // A QBasicTimer repeats until it is stopped.
    m_refreshTimer.stop();
    m_lastRefresh.start();
    const int rows = GetRowCount();
    bool changed = false;
    // The list is emptied before the loop, so a window reported meanwhile starts a new list. A
    // window destroyed while it waited has become null, and FindTab passes it by.
    for (const QPointer<const QMdiSubWindow>& window : std::exchange(m_staleTabs, {})) {
        const int index = FindTab(window);
        if (index >= 0)
            changed = UpdateTabText(index, m_tabs[index].pChildWnd) || changed;
    }
    // The frame is laid out again only when the rows of tabs take other room.
    if (changed && GetRowCount() != rows)
        RecalcFrameLayout();
}

QString CMDITabBar::GetTabLabel(const QMdiSubWindow* pChildWnd) const
{
    const QString label = m_tabLabel ? m_tabLabel(pChildWnd) : QString();
    if (label.isEmpty())
        return GetTabTitle(pChildWnd);
    const QString note = m_tabNote ? m_tabNote(pChildWnd) : QString();
    return note.isEmpty() ? label : label + QLatin1Char(' ') + note;
}

// Title and label are compared separately: where a label replaces the title, a new title changes
// only the tool tip.
bool CMDITabBar::UpdateTabText(int index, QMdiSubWindow* pChildWnd)
{
    const QString title = GetTabTitle(pChildWnd);
    const QString label = GetTabLabel(pChildWnd);
    if (title == m_tabs[index].strTitle && label == GetItemText(index))
        return false;
    m_tabs[index].strTitle = title;
    SetItemText(index, label);
    if (m_tabLabel)
        SetItemTip(index, title);
    return true;
}

void CMDITabBar::SetTabAccent(const QMdiSubWindow* pChildWnd, const QColor& colour)
{
    SetItemAccent(FindTab(pChildWnd), colour);
}

void CMDITabBar::SetTabActivity(
    const QMdiSubWindow* pChildWnd, const std::vector<std::uint32_t>& perSecond)
{
    SetItemActivity(FindTab(pChildWnd), perSecond);
}

QMdiSubWindow* CMDITabBar::GetTabWindow(int index) const
{
    return index >= 0 && index < ToInt(m_tabs.size()) ? m_tabs[index].pChildWnd.data() : nullptr;
}

QMdiArea* CMDITabBar::GetMDIClient() const
{
    return m_pHook ? m_pHook->m_pMDIClient.data() : nullptr;
}

// Lays out the frame even when the tab has no window left to activate.
void CMDITabBar::OnSelChange()
{
    QMdiSubWindow* window = GetTabWindow(GetCurSel());
    QMdiArea* area = GetMDIClient();
    if (window && area)
        area->setActiveSubWindow(window);
    RecalcFrameLayout();
}

// The tab is not removed here, since the window may refuse to close; it goes when the hook sees
// the window hidden or destroyed.
void CMDITabBar::OnCloseItem(int index)
{
    if (QMdiSubWindow* window = GetTabWindow(index))
        window->close();
}

void CMDITabBar::OnItemMenu(int index, const QPoint& globalPos)
{
    if (QMdiSubWindow* window = GetTabWindow(index))
        Q_EMIT TabMenuRequested(window, globalPos);
}

void CMDITabBar::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_refreshTimer.timerId())
        RefreshStaleTabs();
    else
        CTabStrip::timerEvent(event);
}

// Works on the selected tab, not on the pointer's position. Only a window that is both active and
// maximized is restored; otherwise it is maximized.
void CMDITabBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    QMdiSubWindow* window = GetTabWindow(GetCurSel());
    QMdiArea* area = GetMDIClient();
    if (!window || !area)
        return;
    if (window == area->currentSubWindow() && window->isMaximized())
        window->showNormal();
    else
        window->showMaximized();
}

void CMDITabBar::paintEvent(QPaintEvent* event)
{
    CTabStrip::paintEvent(event);
    PaintBorder();
}

void CMDITabBar::dragEnterEvent(QDragEnterEvent* event)
{
    // Accepted only so that the moves that follow arrive; they refuse the drop.
    event->acceptProposedAction();
}

void CMDITabBar::dragMoveEvent(QDragMoveEvent* event)
{
    event->setDropAction(m_dropTarget.OnDragOver(this, event->position().toPoint()));
    event->ignore();
}

void CMDITabBar::dropEvent(QDropEvent* event)
{
    event->setDropAction(Qt::IgnoreAction);
    event->ignore();
}

// Returns an index into m_imageList, or -1 for a window without an icon. m_icons holds the cache
// key of the image at the same index, so both lists grow together; when a look-alike is found its
// key is not added.
int CMDITabBar::ImageFor(const QMdiSubWindow* pChildWnd)
{
    const QIcon icon = pChildWnd->windowIcon();
    if (icon.isNull())
        return -1;
    qsizetype image = m_icons.indexOf(icon.cacheKey());
    if (image >= 0)
        return ToInt(image);
    // Windows make their icons anew, each with its own key: an icon that looks the same as
    // one in the list shares its image, so that the list holds one image per picture.
    const int side = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    const QPixmap pixmap = icon.pixmap(QSize(side, side), devicePixelRatio());
    const QImage picture = pixmap.toImage();
    for (qsizetype i = 0; i < m_imageList.size(); ++i) {
        if (m_imageList[i].toImage() == picture)
            return ToInt(i);
    }
    m_imageList.append(pixmap);
    m_icons.append(icon.cacheKey());
    return ToInt(m_icons.size() - 1);
}

// Goes from the end so that a removal does not shift tabs still to be visited. RemoveTab cannot
// serve here, since it finds a tab by its window.
bool CMDITabBar::RemoveVanishedTabs()
{
    bool removed = false;
    for (int i = ToInt(m_tabs.size()) - 1; i >= 0; --i) {
        if (m_tabs[i].pChildWnd.isNull()) {
            DeleteItem(i);
            m_tabs.removeAt(i);
            removed = true;
        }
    }
    return removed;
}

bool CMDITabBar::RemoveHiddenTabs()
{
    bool removed = false;
    for (int i = ToInt(m_tabs.size()) - 1; i >= 0; --i) {
        const QMdiSubWindow* window = m_tabs[i].pChildWnd;
        if (window && window->isHidden()) {
            DeleteItem(i);
            m_tabs.removeAt(i);
            removed = true;
        }
    }
    return removed;
}

void CMDITabBar::RecalcFrameLayout()
{
    if (m_pHook)
        m_pHook->RecalcLayout();
}

// Dark above and left, light below and right, makes the bar look sunken. It is drawn after the
// strip so that the strip does not cover it.
void CMDITabBar::PaintBorder()
{
    QPainter painter(this);
    const QRect outer = rect();
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(outer.topLeft(), outer.topRight());
    painter.drawLine(outer.topLeft(), outer.bottomLeft());
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(outer.bottomLeft(), outer.bottomRight());
    painter.drawLine(outer.topRight(), outer.bottomRight());
}
