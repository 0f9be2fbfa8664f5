/*
 * Opens numbered logs in a real frame, builds the menu for one tab from the state of the tab bar,
 * triggers an item found by its text and looks at what came of it: the tabs left, the clipboard,
 * or the URL handed to the desktop. The menu is never popped up. Tabs count from 0 and logs from
 * 1, so tab 1 is log2.log throughout. The choice of windows to close is also tested alone, on bare
 * windows without a frame.
 */
#include "shell/TabMenu.h"

#include "ShellFixture.h"
#include "document/SkimtrailDoc.h"
#include "mditabs/MDIClientHook.h"
#include "mditabs/MDITabBar.h"

#include <QAction>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QUrl>

namespace {

// Stands for the desktop: takes the URLs that would open elsewhere.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> Opened;

public Q_SLOTS:
    // Must stay a slot of a Q_OBJECT class: QDesktopServices calls it by its name, "Open".
    void Open(const QUrl& url) { Opened.append(url); }
};

class TabMenuTest : public ShellTest
{
protected:
    // A fatal assertion in a helper leaves only the helper, so callers wrap this in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    void StartWithLogs(int count)
    {
        QStringList paths;
        for (int n = 1; n <= count; ++n)
            paths.append(MakeLog(QStringLiteral("log%1.log").arg(n)));
        ASSERT_NO_FATAL_FAILURE(Start(QStringList { QStringLiteral("--new-window") } + paths));
        ASSERT_EQ(ChildCount(), count);
    }

    CMDITabBar& Bar() const { return *Frame().m_pHook->m_tabBar; }

    // In the order of the tab bar, which is what "to the right" goes by.
    QList<QMdiSubWindow*> Tabs() const
    {
        QList<QMdiSubWindow*> tabs;
        for (int i = 0; i < Bar().GetItemCount(); ++i)
            tabs.append(Bar().GetTabWindow(i));
        return tabs;
    }

    // The tab menu of the tab at index, as the frame would show it.
    std::unique_ptr<CTabMenu> MenuOf(int index) const
    {
        // index must be that of a tab in the bar, with a document in its window: both are used
        // without a check.
        auto* child = qobject_cast<CChildFrame*>(Bar().GetTabWindow(index));
        const CSkimtrailDoc& document = *child->GetActiveDocument();
        return std::make_unique<CTabMenu>(
            child, Tabs(), document.FilePath, ContainingFolder(document));
    }

    // The text must match in full, with the ampersand of its shortcut. A missing item is noted as
    // a failure but does not end the test, so null comes back to the caller.
    static QAction* Item(CTabMenu& menu, const QString& text)
    {
        for (QAction* action : menu.Menu().actions()) {
            if (action->text() == text)
                return action;
        }
        ADD_FAILURE() << "no item " << text.toStdString();
        return nullptr;
    }
};

// Each case starts with four logs. "Close Others" on tab 1 keeps log2.log alone; "Close All to the
// Right" on tab 3, the last one, has nothing to close and keeps all four.
const struct CloseCase
{
    const char* name;
    const char* item;
    int tab;
    // The tabs left, by the logs' numbers.
    QList<int> left;
} kCloseCases[] = {
    { "close", "&Close", 1, { 1, 3, 4 } },
    { "close others", "Close &Others", 1, { 2 } },
    { "close all to the right", "Close All to the &Right", 1, { 1, 2 } },
    { "close all to the right of the last", "Close All to the &Right", 3, { 1, 2, 3, 4 } },
};

class TabMenuCloseTest : public TabMenuTest, public ::testing::WithParamInterface<CloseCase>
{
};

TEST_P(TabMenuCloseTest, ClosesTheWindowsItNames)
{
    const CloseCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartWithLogs(4));
    const std::unique_ptr<CTabMenu> menu = MenuOf(c.tab);
    QAction* item = Item(*menu, QString::fromLatin1(c.item));
    ASSERT_NE(item, nullptr);
    // An item that would close nothing must be disabled. That is the case with four logs left;
    // triggering the disabled item below then has to change nothing.
    EXPECT_EQ(item->isEnabled(), c.left.size() < 4);
    item->trigger();
    Settle();

    QStringList left;
    // A tab's text may go on after the file name: "log1.log, ..." is cut at the first comma. The
    // lists are compared in order, so tabs that changed places would fail too.
    for (int i = 0; i < Bar().GetItemCount(); ++i)
        left.append(Bar().GetItemText(i).section(QLatin1Char(','), 0, 0));
    QStringList expected;
    for (const int n : c.left)
        expected.append(QStringLiteral("log%1.log").arg(n));
    EXPECT_EQ(left, expected);
    EXPECT_EQ(ChildCount(), c.left.size());
}

INSTANTIATE_TEST_SUITE_P(Items, TabMenuCloseTest, ::testing::ValuesIn(kCloseCases), CaseName());

TEST_F(TabMenuTest, CopyPathPutsTheLogsPathOnTheClipboard)
{
    ASSERT_NO_FATAL_FAILURE(StartWithLogs(2));
    // Emptied first, so that a path left from earlier cannot pass for the copied one.
    QGuiApplication::clipboard()->clear();
    const std::unique_ptr<CTabMenu> menu = MenuOf(1);
    Item(*menu, QStringLiteral("Copy &Path"))->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), folder.filePath(QStringLiteral("log2.log")));
}

// The folder goes to the desktop as a file URL, whatever its name holds; no command is made.
TEST_F(TabMenuTest, OpenContainingFolderHandsTheFolderToTheDesktop)
{
    // The name holds characters that a shell would act on. Run by one, $(touch x) would make a
    // file x, which the last check looks for.
    const QString odd = QStringLiteral("a folder; $(touch x) & 'quoted'");
    ASSERT_TRUE(QDir(folder.path()).mkdir(odd));
    const QString path = MakeLog(odd + QStringLiteral("/odd.log"));
    ASSERT_NO_FATAL_FAILURE(Start({ QStringLiteral("--new-window"), path }));
    UrlCatcher catcher;
    // The handler holds for the whole process and points to the local catcher, so it is taken away
    // again right after the trigger.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "Open");
    const std::unique_ptr<CTabMenu> menu = MenuOf(0);
    QAction* open = Item(*menu, QStringLiteral("Open Containing &Folder"));
    ASSERT_TRUE(open->isEnabled());
    open->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    ASSERT_EQ(catcher.Opened.size(), 1);
    EXPECT_EQ(catcher.Opened[0], QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("x"))));
}

TEST(TabMenuWindows, OthersAndToTheRightLeaveTheTabItselfAndThoseBefore)
{
    QMdiSubWindow a;
    QMdiSubWindow b;
    QMdiSubWindow c;
    const QList<QMdiSubWindow*> tabs { &a, &b, &c };
    const QList<QMdiSubWindow*> none;
    EXPECT_EQ(CTabMenu::Others(tabs, 0), (QList<QMdiSubWindow*> { &b, &c }));
    EXPECT_EQ(CTabMenu::Others(tabs, 2), (QList<QMdiSubWindow*> { &a, &b }));
    // -1 stands for no tab: nothing is to be closed then, rather than all three.
    EXPECT_EQ(CTabMenu::Others(tabs, -1), none);
    EXPECT_EQ(CTabMenu::ToTheRight(tabs, 0), (QList<QMdiSubWindow*> { &b, &c }));
    EXPECT_EQ(CTabMenu::ToTheRight(tabs, 2), none);
    // One past the last tab: still an empty list.
    EXPECT_EQ(CTabMenu::ToTheRight(tabs, 3), none);
}

} // namespace

#include "TabMenuTest.moc"
