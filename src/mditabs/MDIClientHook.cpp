#include "mditabs/MDIClientHook.h"

#include "mditabs/MDITabBar.h"

#include <QChildEvent>
#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>

namespace {

// Shrinks rect by border on each side, axis by axis; an axis too short for both borders
// collapses to nothing at its far edge.
QRect InsetByBorder(const QRect& rect, int border)
{
    int x = rect.x();
    int y = rect.y();
    int width = rect.width();
    int height = rect.height();
    if (height > 2 * border) {
        y += border;
        height -= 2 * border;
    } else {
        y += height;
        height = 0;
    }
    if (width > 2 * border) {
        x += border;
        width -= 2 * border;
    } else {
        x += width;
        width = 0;
    }
    return QRect(x, y, width, height);
}

} // namespace

CMDIClientHook::CMDIClientHook() = default;

CMDIClientHook::~CMDIClientHook()
{
    if (CMDITabBar* bar = m_tabBar)
        bar->m_pHook = nullptr;
}

bool CMDIClientHook::Install(QMainWindow* frame, std::uint32_t tabStyle)
{
    if (m_pMDIFrame)
        return false;
    auto* area = frame ? qobject_cast<QMdiArea*>(frame->centralWidget()) : nullptr;
    if (!area)
        return false;
    m_pMDIFrame = frame;
    Attach(area);

    auto* bar = new CMDITabBar;
    m_tabBar = bar;
    bar->m_pHook = this;
    if (!bar->Create(m_pDocumentArea, tabStyle | WS_CHILD | WS_VISIBLE | TCS_FOCUSNEVER)) {
        Uninstall();
        return false;
    }
    // The QMdiArea is drawn over the bar's display area.
    area->raise();
    RecalcLayout();
    bar->SyncTabs();
    return true;
}

bool CMDIClientHook::Uninstall()
{
    if (!m_pMDIFrame)
        return false;
    if (CMDITabBar* bar = m_tabBar) {
        bar->m_pHook = nullptr;
        delete bar;
    }
    Detach();
    RecalcLayout();
    m_pMDIFrame = nullptr;
    return true;
}

QRect CMDIClientHook::CalcWindowRect(const QRect& rect)
{
    QRect client = rect;
    CMDITabBar* bar = m_tabBar;
    if (bar && !bar->isHidden()) {
        // The rows of tabs never take more than a third of the main window.
        if (QMainWindow* frame = m_pMDIFrame)
            bar->SetMaxBandHeight(frame->height() / 3);
        bar->setGeometry(rect);
        client = bar->AdjustRect(InsetByBorder(rect, bar->m_nBorder));
        if (client.width() < 0 || client.height() < 0)
            client = QRect(0, 0, 0, 0);
    }
    if (QMdiArea* area = m_pMDIClient)
        area->setGeometry(client);
    return client;
}

void CMDIClientHook::RecalcLayout()
{
    QMainWindow* frame = m_pMDIFrame;
    if (!frame)
        return;
    // The control bars (the status bar) take their share first.
    if (QLayout* layout = frame->layout())
        layout->activate();
    if (QWidget* documentArea = m_pDocumentArea)
        CalcWindowRect(documentArea->rect());
}

bool CMDIClientHook::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* documentArea = m_pDocumentArea;
    QMdiArea* area = m_pMDIClient;
    if (documentArea && watched == documentArea) {
        if (event->type() == QEvent::Resize)
            CalcWindowRect(documentArea->rect());
    } else if (area && watched == area) {
        FilterClientEvent(event);
    } else if (area && watched == area->viewport()) {
        FilterViewportEvent(event);
    } else if (auto* child = qobject_cast<QMdiSubWindow*>(watched)) {
        FilterChildEvent(child, event);
    }
    return false;
}

void CMDIClientHook::Attach(QMdiArea* area)
{
    m_pMDIClient = area;
    // The document area takes the QMdiArea's place as central widget and holds it together
    // with the tab bar.
    auto* documentArea = new QWidget;
    documentArea->setObjectName(QStringLiteral("documentArea"));
    MoveCentralWidget(area, documentArea);
    m_pDocumentArea = documentArea;

    documentArea->installEventFilter(this);
    area->installEventFilter(this);
    area->viewport()->installEventFilter(this);
    for (QMdiSubWindow* child : area->subWindowList())
        child->installEventFilter(this);
    connect(area, &QMdiArea::subWindowActivated, this, &CMDIClientHook::OnChildActivated);
}

void CMDIClientHook::Detach()
{
    QMdiArea* area = m_pMDIClient;
    if (area) {
        disconnect(area, nullptr, this, nullptr);
        area->removeEventFilter(this);
        area->viewport()->removeEventFilter(this);
        for (QMdiSubWindow* child : area->subWindowList())
            child->removeEventFilter(this);
    }
    if (QWidget* documentArea = m_pDocumentArea) {
        documentArea->removeEventFilter(this);
        QMainWindow* frame = m_pMDIFrame;
        if (frame && area && frame->centralWidget() == documentArea)
            MoveCentralWidget(documentArea, area);
        delete documentArea;
    }
    m_pMDIClient = nullptr;
}

void CMDIClientHook::MoveCentralWidget(QWidget* from, QWidget* to)
{
    // Moving hides the QMdiArea, which forgets its active window; it gets both back.
    QMdiArea* area = m_pMDIClient;
    QMainWindow* frame = m_pMDIFrame;
    if (!area || !frame)
        return;
    QMdiSubWindow* active = area->currentSubWindow();
    const bool areaHidden = area->isHidden();
    frame->takeCentralWidget();
    if (from == area)
        area->setParent(to);
    frame->setCentralWidget(to);
    if (to != area)
        to->show();
    area->setVisible(!areaHidden);
    if (active)
        area->setActiveSubWindow(active);
}

void CMDIClientHook::FilterClientEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
        m_bLayoutPending = true;
        PostSyncPass();
        break;
    // Only a direct show or hide of the QMdiArea, not one of its parent, reaches the bar; the
    // next layout takes account of it.
    case QEvent::ShowToParent:
        if (CMDITabBar* bar = m_tabBar)
            bar->setVisible(true);
        break;
    case QEvent::HideToParent:
        if (CMDITabBar* bar = m_tabBar)
            bar->setVisible(false);
        break;
    default:
        break;
    }
}

void CMDIClientHook::FilterViewportEvent(QEvent* event)
{
    const auto type = event->type();
    if (type != QEvent::ChildAdded && type != QEvent::ChildPolished && type != QEvent::ChildRemoved)
        return;
    QObject* child = static_cast<QChildEvent*>(event)->child();
    auto* window = qobject_cast<QMdiSubWindow*>(child);
    if (type == QEvent::ChildAdded) {
        // Still under construction here: the cast can fail, the filter goes on regardless.
        if (child->isWidgetType())
            child->installEventFilter(this);
    } else if (type == QEvent::ChildPolished) {
        if (window)
            OnChildCreated();
    } else if (window) {
        OnChildDestroyed(window);
    } else {
        // A window deleted outright is past the cast; the pass drops its tab.
        PostSyncPass();
    }
}

void CMDIClientHook::FilterChildEvent(QMdiSubWindow* child, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DeferredDelete:
        OnChildDestroyed(child);
        break;
    // What a tab shows follows its window: its title at once, for it changes every second and
    // touches no other tab, and whether it shows at all at the next pass.
    case QEvent::WindowTitleChange:
        if (CMDITabBar* bar = m_tabBar)
            bar->RefreshTab(child);
        break;
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        PostSyncPass();
        break;
    default:
        break;
    }
}

void CMDIClientHook::OnChildCreated()
{
    CMDITabBar* bar = m_tabBar;
    if (!bar)
        return;
    bar->SetCurSel(-1);
    PostSyncPass();
}

void CMDIClientHook::OnChildDestroyed(QMdiSubWindow* child)
{
    CMDITabBar* bar = m_tabBar;
    if (!bar)
        return;
    bar->RemoveTab(child, true);
    PostSyncPass();
}

void CMDIClientHook::OnChildActivated(QMdiSubWindow* child)
{
    CMDITabBar* bar = m_tabBar;
    if (!bar)
        return;
    const int index = bar->FindTab(child);
    if (index >= 0)
        bar->SetCurSel(index);
    PostSyncPass();
}

void CMDIClientHook::PostSyncPass()
{
    // One pass takes in every change before it: many windows opened together post one pass,
    // not one per window.
    CMDITabBar* bar = m_tabBar;
    if (!bar || m_syncPosted)
        return;
    m_syncPosted = true;
    QMetaObject::invokeMethod(
        bar,
        [hook = QPointer<CMDIClientHook>(this), bar] {
            if (CMDIClientHook* alive = hook)
                alive->m_syncPosted = false;
            bar->SyncTabs();
        },
        Qt::QueuedConnection);
}
