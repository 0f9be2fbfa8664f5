#pragma once

#include <QCoreApplication>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QString>

class CMDITabBar;
class CSkimtrailDoc;
class QMdiSubWindow;
class QPoint;

// The menu of a log's tab: Close, Close Others, Close All to the Right, Copy Path and Open
// Containing Folder, for the window of the tab it was opened on among the windows of all the
// tabs, in their order. The windows are only pointed at; one that closes meanwhile is passed by.
class CTabMenu
{
    Q_DECLARE_TR_FUNCTIONS(CTabMenu)

public:
    // path: what the log was opened from; folder: the local folder that holds it, or empty
    // for a log that no local folder holds.
    CTabMenu(QMdiSubWindow* window, const QList<QMdiSubWindow*>& tabs, const QString& path,
        const QString& folder);

    QMenu& Menu() { return m_menu; }
    void Exec(const QPoint& globalPos);

    // The windows that each kind of closing closes, for the tab at index among tabs.
    static QList<QMdiSubWindow*> Others(const QList<QMdiSubWindow*>& tabs, qsizetype index);
    static QList<QMdiSubWindow*> ToTheRight(const QList<QMdiSubWindow*>& tabs, qsizetype index);

private:
    // The windows of the tabs, null where one has gone.
    QList<QMdiSubWindow*> Tabs() const;
    static void Close(const QList<QMdiSubWindow*>& windows);

    QList<QPointer<QMdiSubWindow>> m_tabs;
    QMenu m_menu;
};

// The local folder that holds the document's log, or empty when it came from elsewhere.
QString ContainingFolder(const CSkimtrailDoc& document);
// Shows the menu of the tab of window, a log window, among the tabs of bar.
void ShowTabMenu(const CMDITabBar& bar, QMdiSubWindow* window, const QPoint& globalPos);
