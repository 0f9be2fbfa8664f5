#pragma once

#include "mditabs/TabStrip.h"

#include <QBasicTimer>
#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>

class CMDIClientHook;
class CMDITabBar;
class QMdiArea;
class QMdiSubWindow;

// Style bits of the tab bar's window.
inline constexpr std::uint32_t WS_CHILD = 0x40000000;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000;
inline constexpr std::uint32_t TCS_FOCUSNEVER = 0x8000;
inline constexpr std::uint32_t TCS_MULTILINE = 0x200;
inline constexpr std::uint32_t TCS_HOTTRACK = 0x40;
inline constexpr std::uint32_t TCS_BOTTOM = 0x2;
inline constexpr std::uint32_t TCS_SCROLLOPPOSITE = 0x1;

// One tab of the bar: the title it shows and the child window it stands for (not owned; the
// pointer turns null if the window goes without notice).
struct TabEntry
{
    QString strTitle;
    QByteArray strClassName;
    QPointer<QMdiSubWindow> pChildWnd;
};

// Lets data dragged over the tab bar activate the window of the tab under the pointer; it
// never accepts a drop.
class CTabDropTarget
{
public:
    bool Register(CMDITabBar* bar);
    // The answer to a drag at point (bar coordinates): always no drop.
    Qt::DropAction OnDragOver(CMDITabBar* bar, const QPoint& point) const;
};

// The tab strip over the child windows of the main frame: one tab per visible child window,
// with its icon and title, kept in step by a pass whenever the hook sees a window change. A
// tab's close button and its middle click close its window; its menu is the owner's to show.
// Owned by the document area of the hook that created it; m_pHook is not owned.
class CMDITabBar : public CTabStrip
{
    Q_OBJECT

public:
    CMDITabBar();

    // Makes the bar a child of parent with the given window style.
    bool Create(QWidget* parent, std::uint32_t style);

    void SyncTabs();
    bool AddTab(QMdiSubWindow* pChildWnd);
    bool RemoveTab(QMdiSubWindow* pChildWnd, bool bRecalcLayout);
    int FindTab(const QWidget* hWnd) const;
    QString GetTabTitle(const QMdiSubWindow* pChildWnd) const;
    // What a tab shows after its window's title ("+1,204"); empty for nothing.
    void SetTabNote(std::function<QString(const QMdiSubWindow*)> note);
    // What a tab shows in place of its window's title, which its tool tip then gives; without
    // it, or where it gives nothing, the tab shows the title.
    void SetTabLabel(std::function<QString(const QMdiSubWindow*)> label);
    // Shows what the tab of a window says now, its note among it: once the events now handled
    // are done, or, within RefreshGapMs of the last time, at the gap's end; either way together
    // with the other tabs that change meanwhile, so that logs growing at their own moments
    // repaint the bar twice a second at most.
    void RefreshTab(const QMdiSubWindow* pChildWnd);
    static constexpr int RefreshGapMs = 500;
    // What the tab of a window shows besides its title; a window without a tab is passed by.
    void SetTabAccent(const QMdiSubWindow* pChildWnd, const QColor& colour);
    void SetTabActivity(
        const QMdiSubWindow* pChildWnd, const std::vector<std::uint32_t>& perSecond);

    // The window of tab index while it exists, otherwise null.
    QMdiSubWindow* GetTabWindow(int index) const;
    QMdiArea* GetMDIClient() const;

    QList<TabEntry> m_tabs;
    QList<qint64> m_icons;
    QList<QPixmap> m_imageList;
    CTabDropTarget m_dropTarget;
    CMDIClientHook* m_pHook = nullptr;
    const std::int32_t m_nBorder = 5;

Q_SIGNALS:
    // The user asks for the menu of the tab of window, at globalPos.
    void TabMenuRequested(QMdiSubWindow* window, const QPoint& globalPos);

protected:
    void OnSelChange() override;
    void OnCloseItem(int index) override;
    void OnItemMenu(int index, const QPoint& globalPos) override;
    void timerEvent(QTimerEvent* event) override;

    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    int ImageFor(const QMdiSubWindow* pChildWnd);
    QString GetTabLabel(const QMdiSubWindow* pChildWnd) const;
    // Gives tab index its window's title and label; true when either changed.
    bool UpdateTabText(int index, QMdiSubWindow* pChildWnd);
    bool RemoveVanishedTabs();
    // Drops the tabs of windows hidden since the last pass; those still there keep theirs.
    bool RemoveHiddenTabs();
    void RecalcFrameLayout();
    void PaintBorder();

    void RefreshStaleTabs();

    std::function<QString(const QMdiSubWindow*)> m_tabNote;
    // The windows whose tabs wait for the gap to end, and when the tabs were last refreshed.
    QList<QPointer<const QMdiSubWindow>> m_staleTabs;
    QBasicTimer m_refreshTimer;
    QElapsedTimer m_lastRefresh;
    std::function<QString(const QMdiSubWindow*)> m_tabLabel;
};
