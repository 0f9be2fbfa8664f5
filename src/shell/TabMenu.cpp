/*
 * Builds and runs the menu of a log's tab. ShowTabMenu gathers the tabs in the bar's order and
 * hands them to CTabMenu, whose actions work out the windows to close only when they are chosen.
 * The tab is remembered by its index, so the list must keep its length even when windows go away.
 */
#include "shell/TabMenu.h"

#include "document/SkimtrailDoc.h"
#include "logwindow/LogWindow.h"
#include "mditabs/MDITabBar.h"
#include "shell/ChildFrame.h"
#include "source/SourceRegistry.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QUrl>

CTabMenu::CTabMenu(QMdiSubWindow* window, const QList<QMdiSubWindow*>& tabs, const QString& path,
    const QString& folder)
{
    for (QMdiSubWindow* tab : tabs)
        m_tabs.append(tab);
    // For a window that is not among the tabs this is -1, and the closing actions then find
    // nothing to close.
    const qsizetype index = tabs.indexOf(window);
    m_menu.addAction(tr("&Close"), &m_menu, [this, index] { Close(Tabs().mid(index, 1)); });
    QAction* others = m_menu.addAction(
        tr("Close &Others"), &m_menu, [this, index] { Close(Others(Tabs(), index)); });
    // Whether there is anything to close is decided once, from the tabs as the menu is built.
    others->setEnabled(!Others(tabs, index).isEmpty());
    QAction* right = m_menu.addAction(tr("Close All to the &Right"), &m_menu,
        [this, index] { Close(ToTheRight(Tabs(), index)); });
    right->setEnabled(!ToTheRight(tabs, index).isEmpty());
    m_menu.addSeparator();
    m_menu.addAction(
        tr("Copy &Path"), &m_menu, [path] { QGuiApplication::clipboard()->setText(path); });
    // The folder goes to the desktop as a URL, so that no command is ever made of its name.
    QAction* open = m_menu.addAction(tr("Open Containing &Folder"), &m_menu,
        [folder] { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); });
    open->setEnabled(!folder.isEmpty());
}

void CTabMenu::Exec(const QPoint& globalPos)
{
    m_menu.exec(globalPos);
}

QList<QMdiSubWindow*> CTabMenu::Others(const QList<QMdiSubWindow*>& tabs, qsizetype index)
{
    if (index < 0 || index >= tabs.size())
        return {};
    QList<QMdiSubWindow*> others = tabs;
    others.removeAt(index);
    return others;
}

QList<QMdiSubWindow*> CTabMenu::ToTheRight(const QList<QMdiSubWindow*>& tabs, qsizetype index)
{
    // For the last tab, mid starts past the end and gives an empty list.
    return index >= 0 && index < tabs.size() ? tabs.mid(index + 1) : QList<QMdiSubWindow*>();
}

QList<QMdiSubWindow*> CTabMenu::Tabs() const
{
    QList<QMdiSubWindow*> tabs;
    // Keeps a null in place of a window that has gone. With A, B and C and the menu on B at index
    // 1, losing A gives null, B, C, so index 1 still means B.
    for (const QPointer<QMdiSubWindow>& tab : m_tabs)
        tabs.append(tab.data());
    return tabs;
}

void CTabMenu::Close(const QList<QMdiSubWindow*>& windows)
{
    // Held apart from the windows themselves: closing one may delete another.
    QList<QPointer<QMdiSubWindow>> closing;
    for (QMdiSubWindow* window : windows)
        closing.append(window);
    for (const QPointer<QMdiSubWindow>& window : closing) {
        // Skips both the nulls from Tabs and windows deleted by an earlier close in this loop.
        if (window)
            window->close();
    }
}

QString ContainingFolder(const CSkimtrailDoc& document)
{
    // Kinds are told apart by the address of their object, not by value.
    if (&document.Kind() != &LocalFileKind())
        return {};
    const QDir folder = QFileInfo(document.FilePath).absoluteDir();
    // A folder that has since been removed counts as none, which turns the menu entry off.
    return folder.exists() ? folder.path() : QString();
}

void ShowTabMenu(const CMDITabBar& bar, QMdiSubWindow* window, const QPoint& globalPos)
{
    const auto* child = qobject_cast<const CChildFrame*>(window);
    if (!child)
        return;
    QList<QMdiSubWindow*> tabs;
    for (int i = 0; i < bar.GetItemCount(); ++i)
        tabs.append(bar.GetTabWindow(i));
    const CSkimtrailDoc& document = *child->GetActiveDocument();
    CTabMenu menu(window, tabs, document.FilePath, ContainingFolder(document));
    menu.Exec(globalPos);
}
