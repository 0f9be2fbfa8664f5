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
    if (m_tabBar)
        m_tabBar->m_pHook = nullptr;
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
    if (m_tabBar) {
        m_tabBar->m_pHook = nullptr;
        delete m_tabBar;
    }
    Detach();
    RecalcLayout();
    m_pMDIFrame = nullptr;
    return true;
}

QRect CMDIClientHook::CalcWindowRect(const QRect& rect)
{
    QRect client = rect;
    if (m_tabBar && !m_tabBar->isHidden()) {
        m_tabBar->setGeometry(rect);
        client = m_tabBar->AdjustRect(InsetByBorder(rect, m_tabBar->m_nBorder));
        if (client.width() < 0 || client.height() < 0)
            client = QRect(0, 0, 0, 0);
    }
    if (m_pMDIClient)
        m_pMDIClient->setGeometry(client);
    return client;
}

void CMDIClientHook::RecalcLayout()
{
    if (!m_pMDIFrame)
        return;
    // The control bars (the status bar) take their share first.
    if (QLayout* layout = m_pMDIFrame->layout())
        layout->activate();
    if (m_pDocumentArea)
        CalcWindowRect(m_pDocumentArea->rect());
}

bool CMDIClientHook::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pDocumentArea) {
        if (event->type() == QEvent::Resize)
            CalcWindowRect(m_pDocumentArea->rect());
    } else if (watched == m_pMDIClient) {
        FilterClientEvent(event);
    } else if (m_pMDIClient && watched == m_pMDIClient->viewport()) {
        FilterViewportEvent(event);
    } else if (event->type() == QEvent::DeferredDelete) {
        if (auto* child = qobject_cast<QMdiSubWindow*>(watched))
            OnChildDestroyed(child);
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
    if (m_pDocumentArea) {
        m_pDocumentArea->removeEventFilter(this);
        if (m_pMDIFrame && area && m_pMDIFrame->centralWidget() == m_pDocumentArea)
            MoveCentralWidget(m_pDocumentArea, area);
        delete m_pDocumentArea;
    }
    m_pMDIClient = nullptr;
}

void CMDIClientHook::MoveCentralWidget(QWidget* from, QWidget* to)
{
    // Moving hides the QMdiArea, which forgets its active window; it gets both back.
    QMdiArea* area = m_pMDIClient;
    QMdiSubWindow* active = area->currentSubWindow();
    const bool areaHidden = area->isHidden();
    m_pMDIFrame->takeCentralWidget();
    if (from == area)
        area->setParent(to);
    m_pMDIFrame->setCentralWidget(to);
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
        if (m_tabBar)
            m_tabBar->setVisible(true);
        break;
    case QEvent::HideToParent:
        if (m_tabBar)
            m_tabBar->setVisible(false);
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

void CMDIClientHook::OnChildCreated()
{
    if (!m_tabBar)
        return;
    m_tabBar->SetCurSel(-1);
    PostSyncPass();
}

void CMDIClientHook::OnChildDestroyed(QMdiSubWindow* child)
{
    if (!m_tabBar)
        return;
    m_tabBar->RemoveTab(child, true);
    PostSyncPass();
}

void CMDIClientHook::OnChildActivated(QMdiSubWindow* child)
{
    if (!m_tabBar)
        return;
    const int index = m_tabBar->FindTab(child);
    if (index >= 0)
        m_tabBar->SetCurSel(index);
    PostSyncPass();
}

void CMDIClientHook::PostSyncPass()
{
    if (m_tabBar)
        QMetaObject::invokeMethod(m_tabBar.data(), &CMDITabBar::SyncTabs, Qt::QueuedConnection);
}
