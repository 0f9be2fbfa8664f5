#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

#include <cstdint>

class CMDITabBar;
class QMainWindow;
class QMdiArea;
class QMdiSubWindow;
class QWidget;

// Ties the tab bar to a main window whose central widget is a QMdiArea. Install puts a
// document area in the area's place that holds the tab bar and, drawn over it, the QMdiArea
// inside the bar's display area; the hook watches the QMdiArea for the creation, destruction,
// activation, resizing and showing of child windows and for their titles, and keeps the bar
// in step with them. A member of the main window; the tab bar and the document area belong to
// the main window's widget tree, nothing here is owned.
class CMDIClientHook : public QObject
{
    Q_OBJECT

public:
    CMDIClientHook();
    ~CMDIClientHook() override;

    // False if installed already or if frame's central widget is not a QMdiArea.
    bool Install(QMainWindow* frame, std::uint32_t tabStyle);
    // Undoes Install: the QMdiArea is the central widget again. False if not installed.
    bool Uninstall();

    // Lays out the document area rect (its own coordinates): the tab bar covers it, the
    // QMdiArea takes the bar's display area. Returns the QMdiArea's rectangle.
    QRect CalcWindowRect(const QRect& rect);
    // Lays out the main window: its control bars first, then the document area.
    void RecalcLayout();

    QPointer<CMDITabBar> m_tabBar;
    QPointer<QMainWindow> m_pMDIFrame;
    bool m_bLayoutPending = false;
    // The QMdiArea the hook is attached to.
    QPointer<QMdiArea> m_pMDIClient;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Attach(QMdiArea* area);
    void Detach();
    // Swaps the central widget from for to; the QMdiArea goes inside to or back out of from.
    void MoveCentralWidget(QWidget* from, QWidget* to);
    void FilterClientEvent(QEvent* event);
    void FilterViewportEvent(QEvent* event);
    void FilterChildEvent(QMdiSubWindow* child, QEvent* event);
    void OnChildCreated();
    void OnChildDestroyed(QMdiSubWindow* child);
    void OnChildActivated(QMdiSubWindow* child);
    void PostSyncPass();

    QPointer<QWidget> m_pDocumentArea;
    // A pass is posted and has not run yet.
    bool m_syncPosted = false;
};
