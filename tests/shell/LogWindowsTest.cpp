/*
 * Exercises the log windows inside the main frame and the tab bar that mirrors them. A table
 * checks the placement arithmetic by itself; the other tests drive a real frame, opening,
 * cascading, activating, maximising and closing logs, and then hold windows, tabs, captions, menus
 * and geometry against each other. ExpectTabsFollowTheWindows is the shared check. Titles contain
 * the age of a log, so StartWithLogs freezes the clocks before it returns, and tests that call
 * Start directly freeze them before comparing titles.
 */
#include "ShellFixture.h"
#include "document/SkimtrailDoc.h"
#include "logwindow/LogWindow.h"
#include "mditabs/MDITabBar.h"
#include "resources/ResourceIds.h"
#include "shell/ChildFrame.h"
#include "shell/ChildPlacement.h"
#include "view/SkimtrailView.h"

#include <QAction>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QStyle>

#include <ctime>
#include <optional>

namespace {

// One call of CascadedChildGeometry with its result. The name becomes part of the test's name, so
// it has to be unique in the table and made of letters and digits.
struct PlacementCase
{
    const char* name;
    QSize area;
    int step;
    // Corner of the window placed before this one; nullopt when there is none, which starts the
    // cascade at (0, 0).
    std::optional<QPoint> previous;
    QRect expected;
};

// googletest finds this overload by the argument's type and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const PlacementCase& param, std::ostream* out)
{
    *out << param.name;
}

// An area of 900 x 600 with title bars of 25 leaves room for 8 steps (600 / 75) of 25.
const PlacementCase g_placementCases[] = {
    { "FirstWindowAtTheCorner", { 900, 600 }, 25, std::nullopt, { 0, 0, 700, 400 } },
    { "NextOneTitleBarDownAndRight", { 900, 600 }, 25, QPoint(0, 0), { 25, 25, 700, 400 } },
    { "LastStepThatFits", { 900, 600 }, 25, QPoint(175, 175), { 200, 200, 700, 400 } },
    { "BackToTheCornerWhenFull", { 900, 600 }, 25, QPoint(200, 200), { 0, 0, 700, 400 } },
    { "PreviousMovedAwayStartsOver", { 900, 600 }, 25, QPoint(400, 10), { 0, 0, 700, 400 } },
    { "PreviousAboveTheAreaStartsOver", { 900, 600 }, 25, QPoint(-50, -50), { 0, 0, 700, 400 } },
    { "ShorterSideDecides", { 600, 900 }, 25, std::nullopt, { 0, 0, 400, 700 } },
    { "NoRoomForAStepTakesTheWholeArea", { 200, 60 }, 25, QPoint(0, 0), { 0, 0, 200, 60 } },
    { "NoTitleBarTakesTheWholeArea", { 900, 600 }, 0, QPoint(0, 0), { 0, 0, 900, 600 } },
    { "EmptyArea", { 0, 0 }, 25, std::nullopt, { 0, 0, 0, 0 } },
};

class PlacementTest : public ::testing::TestWithParam<PlacementCase>
{
};

// Runs once per row. With 900 x 600 and a step of 25, the eight steps take 200 off each side,
// which leaves 700 x 400. From (175, 175) the next corner is (200, 200), where 200 + 700 and 200 +
// 400 just meet the far edges; one step more would stick out, so the cascade goes back to (0, 0).
TEST_P(PlacementTest, NewWindowsAreLargeAndCascadeInsideTheArea)
{
    const PlacementCase& c = GetParam();
    const QRect placed = CascadedChildGeometry(c.area, c.step, c.previous);
    EXPECT_EQ(placed, c.expected);
    // Holds for each row whatever its expected rectangle says. The empty area needs the second
    // half, because an empty QRect contains nothing, not even another empty one.
    EXPECT_TRUE(QRect(QPoint(0, 0), c.area).contains(placed) || placed.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, PlacementTest, ::testing::ValuesIn(g_placementCases), CaseName());

// `count` numbered lines.
QByteArray Lines(int count)
{
    QByteArray text;
    for (int line = 0; line < count; ++line)
        text += "2026-01-01 12:00:00.000 INFO  line " + QByteArray::number(line) + '\n';
    return text;
}

CMDITabBar* TabBar(const CMainFrame& frame)
{
    return frame.findChild<CMDITabBar*>();
}

// Creation order is what makes an index mean the same window throughout a test; the stacking and
// activation orders change with every switch.
QList<QMdiSubWindow*> Windows(const CMainFrame& frame)
{
    return frame.MDIClient()->subWindowList(QMdiArea::CreationOrder);
}

// The tabs stand for the open windows in the order they were opened, each with its window's
// caption as tool tip, and the active one's is selected.
void ExpectTabsFollowTheWindows(const CMainFrame& frame)
{
    // The ASSERT lines leave this helper only, not the test that called it, so a caller goes on
    // after a failure here.
    const CMDITabBar* bar = TabBar(frame);
    ASSERT_NE(bar, nullptr);
    const QList<QMdiSubWindow*> windows = Windows(frame);
    // Has to come before the loop, which uses the tab's index to reach into the list of windows.
    ASSERT_EQ(bar->GetItemCount(), windows.size());
    for (int index = 0; index < bar->GetItemCount(); ++index) {
        EXPECT_EQ(bar->GetTabWindow(index), windows[index]) << index;
        EXPECT_EQ(bar->GetItemTip(index), windows[index]->windowTitle()) << index;
    }
    // Covers the empty frame too: after the last close the selection and the lookup of the active
    // window must agree, and the closing test then pins the selection to -1.
    EXPECT_EQ(bar->GetCurSel(), bar->FindTab(frame.MDIGetActive()));
}

class LogWindowsTest : public ShellTest
{
protected:
    // Starts with `count` small logs on the command line.
    void StartWithLogs(int count)
    {
        // Numbers from 1, so window index 0 shows log1.log.
        QStringList paths;
        for (int n = 1; n <= count; ++n)
            paths.append(MakeLog(QStringLiteral("log%1.log").arg(n)));
        Start(paths);
        ASSERT_EQ(ChildCount(), count);
        FreezeClocks();
    }

    // Every caption stays "Now" from here on, so that titles do not change under a check.
    void FreezeClocks()
    {
        // One reading shared by all captions. The lambdas capture it by value, since they stay
        // with the captions after this method has returned.
        const std::time_t frozen = std::time(nullptr);
        for (QMdiSubWindow* window : Windows(Frame())) {
            CLogCaption& caption = qobject_cast<CChildFrame*>(window)->LogWindow()->Caption();
            // The clock is replaced first and SetNow called second, so that the moment counted
            // from and the moment read are the same frozen second and the age stays zero.
            caption.SetClock([frozen] { return frozen; });
            caption.SetNow();
        }
        // The tabs still carry what they took from the captions before the change; this brings
        // them level before a test compares the two.
        TabBar(Frame())->SyncTabs();
    }

    QRect Area() const { return Frame().MDIClient()->viewport()->rect(); }
};

// Tells the two ways of opening apart. Both must end in the same layout, so the test body branches
// only while it opens the logs.
struct OpeningCase
{
    const char* name;
    bool onTheCommandLine;
};

void PrintTo(const OpeningCase& param, std::ostream* out)
{
    *out << param.name;
}

const OpeningCase g_openingCases[] = {
    { "OnTheCommandLine", true },
    { "AfterStart", false },
};

class OpeningTest : public LogWindowsTest, public ::testing::WithParamInterface<OpeningCase>
{
};

// Opens two logs too long for their windows and one that fits, then checks the placing of all
// three and the scrolling of the long two.
TEST_P(OpeningTest, NewWindowsOpenLargeEachOneTitleBarBelowTheLastAndLongLogsAtTheirEnd)
{
    const QStringList paths { MakeLog(QStringLiteral("a.log"), Lines(400)),
        MakeLog(QStringLiteral("b.log"), Lines(300)), MakeLog(QStringLiteral("c.log"), Lines(3)) };
    if (GetParam().onTheCommandLine) {
        Start(paths);
    } else {
        Start({});
        for (const QString& path : paths) {
            ASSERT_NE(app->OpenDocumentFile(path), nullptr);
            Settle();
        }
    }
    FreezeClocks();
    const QList<QMdiSubWindow*> windows = Windows(Frame());
    ASSERT_EQ(windows.size(), 3);
    const QRect area = Area();
    for (qsizetype index = 0; index < windows.size(); ++index) {
        SCOPED_TRACE(index);
        const QRect placed = windows[index]->geometry();
        EXPECT_TRUE(area.contains(placed));
        // At least two thirds of the area, multiplied out to stay in whole numbers. The cascade
        // uses up at most a third of the shorter side: for 900 x 600 and 25 the height is 400, and
        // 400 * 3 equals 600 * 2 exactly.
        EXPECT_GE(placed.width() * 3, area.width() * 2);
        EXPECT_GE(placed.height() * 3, area.height() * 2);
        // The top margin of a sub-window is the height of its title bar, which is the step of the
        // cascade. It is read from the window because it depends on the style.
        const int step = windows[index]->contentsMargins().top();
        EXPECT_GT(step, 0);
        // Measured from the window before, so the three stand at 0, 1 and 2 steps. This takes an
        // area whose shorter side is at least six steps long; a smaller one would send the third
        // window back to the corner.
        const QPoint expected
            = index == 0 ? QPoint(0, 0) : windows[index - 1]->pos() + QPoint(step, step);
        EXPECT_EQ(placed.topLeft(), expected);
    }
    // The two long logs only; the third has three lines and nothing to scroll.
    for (qsizetype index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        auto* view = qobject_cast<CChildFrame*>(windows[index])->GetActiveView();
        // repaint draws at once instead of queueing, so LastInput below describes the present
        // scroll position.
        view->repaint();
        ASSERT_FALSE(view->VertScrollBar->isHidden());
        EXPECT_EQ(view->VertScrollBar->value(), view->VertScrollBar->maximum());
        // A bar whose maximum is 0 would pass the line above as well; a first line past 0 proves
        // that the log was drawn scrolled.
        EXPECT_GT(view->Renderer.LastInput().FirstLine, 0);
    }
    ExpectTabsFollowTheWindows(Frame());
}

INSTANTIATE_TEST_SUITE_P(Ways, OpeningTest, ::testing::ValuesIn(g_openingCases), CaseName());

TEST_F(LogWindowsTest, CascadeGivesEveryWindowTheSizeOfANewOneWithTheActiveInFront)
{
    StartWithLogs(3);
    const QList<QMdiSubWindow*> windows = Windows(Frame());
    Frame().MDIClient()->setActiveSubWindow(windows[1]);
    // Tiling and then maximising a window give Cascade sizes and a state that it has to undo;
    // starting from freshly opened windows, it could pass by doing nothing.
    ASSERT_TRUE(Frame().ExecuteCommand(ID_WINDOW_TILE_HORZ));
    windows[0]->showMaximized();
    Frame().MDIClient()->setActiveSubWindow(windows[1]);
    Settle();

    ASSERT_TRUE(Frame().ExecuteCommand(ID_WINDOW_CASCADE));
    Settle();
    // Stacking order runs from the bottom to the top, so the last entry is the window in front.
    const QList<QMdiSubWindow*> stack = Frame().MDIClient()->subWindowList(QMdiArea::StackingOrder);
    ASSERT_EQ(stack.last(), windows[1]);
    // No previous window is passed because only the size is wanted, and that follows from the area
    // and the step alone.
    const QSize size
        = CascadedChildGeometry(Area().size(), windows[1]->contentsMargins().top(), {}).size();
    // Walks from the bottom window up, one title bar further each time. With a step of 25 the
    // corners are (0, 0), (25, 25) and (50, 50), the last being the active window's.
    QPoint corner(0, 0);
    for (const QMdiSubWindow* window : stack) {
        EXPECT_FALSE(window->isMaximized());
        EXPECT_EQ(window->geometry(), QRect(corner, size));
        corner += QPoint(window->contentsMargins().top(), window->contentsMargins().top());
    }
}

// Closes twelve logs one by one and checks the tabs after each close, down to the empty frame.
TEST_F(LogWindowsTest, ADozenLogsKeepTheirTabsInStepAsTheActiveOneClosesAgainAndAgain)
{
    StartWithLogs(12);
    ExpectTabsFollowTheWindows(Frame());
    CMDITabBar* bar = TabBar(Frame());
    // Makes sure that twelve tabs really wrap, so that the closes below also take the bar through
    // a change in its number of rows.
    ASSERT_GT(bar->GetRowCount(), 1);

    // Close the active one, then one from the middle of the tab order, in turn.
    for (int round = 0; ChildCount() > 0; ++round) {
        SCOPED_TRACE(round);
        // Round 1 has 11 windows left and activates index 5. In the last round one is left and 1 /
        // 2 gives index 0, so the index stays in range.
        if (round % 2 == 1)
            Frame().MDIClient()->setActiveSubWindow(Windows(Frame())[ChildCount() / 2]);
        // Stays -1 if the window is not destroyed by the time Settle returns, which fails the
        // check below.
        int tabsWhenDestroyed = -1;
        // Records the number of tabs at the very moment the window goes. It must be one less
        // already: a tab that outlived its window would point to a destroyed object.
        QObject::connect(Frame().MDIGetActive(), &QObject::destroyed,
            [&] { tabsWhenDestroyed = bar->GetItemCount(); });
        const auto before = static_cast<int>(ChildCount());
        ASSERT_TRUE(Frame().ExecuteCommand(ID_FILE_CLOSE));
        Settle();
        EXPECT_EQ(tabsWhenDestroyed, before - 1);
        ExpectTabsFollowTheWindows(Frame());
        if (ChildCount() > 0) {
            EXPECT_EQ(Frame().CurrentMenuId(), IDR_LOGTYPE);
        }
    }
    EXPECT_EQ(bar->GetItemCount(), 0);
    EXPECT_EQ(bar->GetCurSel(), -1);
    EXPECT_EQ(Frame().CurrentMenuId(), IDR_MAINFRAME);
}

TEST_F(LogWindowsTest, WithoutLogsTheDocumentAreaKeepsTheBorderButNoRowOfTabs)
{
    StartWithLogs(1);
    const CMDITabBar* bar = TabBar(Frame());
    const QMdiArea* area = Frame().MDIClient();
    // The gap between the bar's border and the document area, taken from the left side, where no
    // tabs add to it.
    const int margin = area->geometry().left() - bar->m_nBorder;
    const int withTab = area->geometry().bottom();
    // QRect::bottom is the last row inside the rectangle, hence the 1. With an area ending at 399
    // and a margin of 2, the tabs start at 402.
    EXPECT_EQ(bar->GetItemRect(0).top(), withTab + 1 + margin);

    ASSERT_TRUE(Frame().ExecuteCommand(ID_FILE_CLOSE));
    Settle();
    EXPECT_EQ(bar->GetRowCount(), 0);
    // Without tabs the inset is border plus margin on all four sides, so the area has taken over
    // the height of the tab row.
    EXPECT_EQ(area->geometry(),
        bar->rect().adjusted(bar->m_nBorder + margin, bar->m_nBorder + margin,
            -bar->m_nBorder - margin, -bar->m_nBorder - margin));

    app->OpenDocumentFile(MakeLog(QStringLiteral("again.log")));
    Settle();
    // The first tab takes its row back, and the area ends exactly where it did before.
    EXPECT_EQ(area->geometry().bottom(), withTab);
}

// A way of switching windows and the window it should lead to, from a start with four logs, the
// fourth active and the third active before it.
struct ActivationCase
{
    const char* name;
    std::function<void(CMainFrame&)> activate;
    int expected; // index in the order of opening; the last one opened is active before
};

void PrintTo(const ActivationCase& param, std::ostream* out)
{
    *out << param.name;
}

void PressKey(CMainFrame& frame, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    frame.activateWindow();
    // Qt matches shortcuts against the active window, so a key sent earlier could go unheard.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    QTest::keyClick(frame.GetActiveView(), key, modifiers);
}

// From index 3 the next window wraps around to 0 and the previous is 2. Ctrl+Tab goes by the order
// of use instead, which ActivationTest sets up to give 2 as well. The menu item and the tab click
// name index 1 directly.
const ActivationCase g_activationCases[] = {
    { "WindowMenuItem",
        [](CMainFrame& frame) {
            QMenu* popup = nullptr;
            for (QAction* action : frame.menuBar()->actions()) {
                if (action->text() == QStringLiteral("&Window"))
                    popup = action->menu();
            }
            ASSERT_NE(popup, nullptr);
            // The popup is not opened here, so it has to be asked to bring its list of windows up
            // to date before the items are searched.
            frame.UpdatePopup(popup);
            for (QAction* action : popup->actions()) {
                // Items are numbered from 1, so this is the window at index 1. Only the start is
                // compared, as the caption follows.
                if (action->text().startsWith(QStringLiteral("&2 ")))
                    action->trigger();
            }
        },
        1 },
    { "CtrlF6GoesToTheNextAndWrapsAround",
        [](CMainFrame& frame) { PressKey(frame, Qt::Key_F6, Qt::ControlModifier); }, 0 },
    { "CtrlShiftF6GoesToThePrevious",
        [](CMainFrame& frame) {
            PressKey(frame, Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
        },
        2 },
    { "CtrlTabGoesBackToTheWindowActiveBefore",
        [](CMainFrame& frame) {
            frame.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
            // Fetched once, so that Control is released on the widget it was pressed on, even if
            // Tab has already changed the active view.
            QWidget* view = frame.GetActiveView();
            QTest::keyPress(view, Qt::Key_Control, Qt::ControlModifier);
            QTest::keyClick(view, Qt::Key_Tab, Qt::ControlModifier);
            QTest::keyRelease(view, Qt::Key_Control);
        },
        2 },
    { "NextItemOfTheSystemMenu",
        [](CMainFrame& frame) {
            for (QAction* action : frame.MDIGetActive()->systemMenu()->actions()) {
                // Only the start is compared, because the shortcut follows the words in the item's
                // text.
                if (action->text().startsWith(QStringLiteral("Nex&t")))
                    action->trigger();
            }
        },
        0 },
    { "ClickOnItsTab",
        [](CMainFrame& frame) {
            CMDITabBar* bar = TabBar(frame);
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->GetItemRect(1).center());
        },
        1 },
};

class ActivationTest : public LogWindowsTest, public ::testing::WithParamInterface<ActivationCase>
{
};

TEST_P(ActivationTest, SelectsTheTabOfTheWindowActivated)
{
    StartWithLogs(4);
    // The window before the last in the order of activation is the third.
    const QList<QMdiSubWindow*> windows = Windows(Frame());
    // Activating the third and then the fourth fixes the order of use that the Ctrl+Tab case
    // depends on.
    Frame().MDIClient()->setActiveSubWindow(windows[2]);
    Frame().MDIClient()->setActiveSubWindow(windows[3]);
    Settle();
    ExpectTabsFollowTheWindows(Frame());

    GetParam().activate(Frame());
    Settle();
    const int expected = GetParam().expected;
    EXPECT_EQ(Frame().MDIGetActive(), windows[expected]);
    // Polls for up to two seconds, so the selection may follow the activation with a delay;
    // checking at once would demand more than that.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return TabBar(Frame())->GetCurSel() == TabBar(Frame())->FindTab(windows[expected]); },
        2000));
    ExpectTabsFollowTheWindows(Frame());
}

INSTANTIATE_TEST_SUITE_P(Ways, ActivationTest, ::testing::ValuesIn(g_activationCases), CaseName());

TEST_F(LogWindowsTest, DoubleClickOnTheStripMaximisesAndRestoresWithCaptionsAndBarsInPlace)
{
    // One line far wider than the window calls for the horizontal bar, and 300 lines call for the
    // vertical one. The geometry checks below need both.
    const QByteArray wide = QByteArray(300, 'w') + '\n';
    Start(
        { MakeLog(QStringLiteral("a.log")), MakeLog(QStringLiteral("b.log"), Lines(300) + wide) });
    FreezeClocks();
    CMDITabBar* bar = TabBar(Frame());
    CChildFrame* child = Frame().MDIGetActive();
    const QRect normal = child->geometry();
    const QString title = child->windowTitle();
    // A point four pixels inside the right border, level with the tabs. It has to miss them all,
    // which holds while the two tabs leave the end of the strip free.
    const QPoint emptyStrip(bar->width() - bar->m_nBorder - 4, bar->GetItemRect(0).center().y());

    QTest::mouseDClick(bar, Qt::LeftButton, {}, emptyStrip);
    Settle();
    ASSERT_TRUE(child->isMaximized());
    // The log fills the document area, its bars along the log's right and bottom edges.
    CSkimtrailView* view = child->GetActiveView();
    view->repaint();
    // Mapped into the viewport's coordinates so that it can be compared with Area(), which starts
    // at (0, 0).
    const QRect viewInArea(
        view->mapTo(Frame().MDIClient()->viewport(), QPoint(0, 0)), view->size());
    EXPECT_EQ(viewInArea, Area());
    const QRect vert = view->VertScrollBar->geometry();
    const QRect horz = view->HorzScrollBar->geometry();
    ASSERT_TRUE(view->VertScrollBar->isVisible() && view->HorzScrollBar->isVisible());
    EXPECT_EQ(vert.right(), view->width() - 1);
    EXPECT_EQ(vert.top(), 0);
    EXPECT_EQ(horz.bottom(), view->height() - 1);
    EXPECT_EQ(horz.left(), 0);
    // Each stops short of the other by the extent of a bar, leaving the corner square free.
    const int extent = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    // In a view 400 high with bars 16 thick, the vertical bar covers rows 0 to 383 and the
    // horizontal one rows 384 to 399.
    EXPECT_EQ(vert.bottom() + 1, view->height() - extent);
    EXPECT_EQ(horz.right() + 1, view->width() - extent);
    // Maximising changes how many lines fit, and the log must still stand at its end afterwards.
    EXPECT_EQ(view->VertScrollBar->value(), view->VertScrollBar->maximum());
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("Skimtrail - ") + title);
    EXPECT_EQ(bar->GetItemTip(1), title);
    ExpectTabsFollowTheWindows(Frame());

    QTest::mouseDClick(bar, Qt::LeftButton, {}, emptyStrip);
    Settle();
    EXPECT_FALSE(child->isMaximized());
    // The geometry noted before the first double-click, so restoring must not cascade or resize
    // the window anew.
    EXPECT_EQ(child->geometry(), normal);
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("Skimtrail - ") + title);
}

TEST_F(LogWindowsTest, TabsCountTheAgeOfTheirLogUp)
{
    StartWithLogs(2);
    CChildFrame* child = qobject_cast<CChildFrame*>(Windows(Frame())[0]);
    CLogCaption& logCaption = child->LogWindow()->Caption();
    const QString path = child->GetActiveDocument()->FilePath;
    std::time_t now = std::time(nullptr);
    // Takes the place of the frozen clock. It reads `now` by reference, so adding to that variable
    // is enough to age the log.
    logCaption.SetClock([&now] { return now; });
    logCaption.SetNow();
    const CMDITabBar* bar = TabBar(Frame());
    const struct
    {
        // Added to the clock, not counted from the start: 0, 1, 1 and 58 bring the age to 0, 1, 2
        // and 60 seconds. At 60 the caption adds minutes and the tab changes its unit.
        int seconds;
        const char* age;
        const char* tabAge;
    } steps[] = {
        { 0, "Now", "Now" },
        { 1, "1 Seconds ago", "1 s" },
        { 1, "2 Seconds ago", "2 s" },
        { 58, "60 Seconds ago (1 min: 0 sec)", "1 min" },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.age);
        now += step.seconds;
        const QString caption
            = path + QStringLiteral(", Last Modified: ") + QLatin1String(step.age);
        const QString label
            = QFileInfo(path).fileName() + QStringLiteral(", ") + QLatin1String(step.tabAge);
        // Nothing here asks the tabs to refresh, so the label has to follow by itself; the test
        // gives it three seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return bar->GetItemText(0) == label; }, 3000))
            << bar->GetItemText(0).toStdString();
        EXPECT_EQ(bar->GetItemTip(0), caption);
        EXPECT_EQ(child->windowTitle(), caption);
    }
}

TEST_F(LogWindowsTest, TheSystemMenuShowsItsPromptsInTheStatusBar)
{
    StartWithLogs(1);
    // The message pane is found by its object name, the one the status bar gives it.
    const auto* pane = Frame().findChild<QLabel*>(QStringLiteral("ID_SEPARATOR"));
    ASSERT_NE(pane, nullptr);
    QMenu* menu = Frame().MDIGetActive()->systemMenu();
    ASSERT_NE(menu, nullptr);
    const struct
    {
        const char* item;
        const char* prompt;
    } prompts[] = {
        { "&Move", "Change the window position" },
        { "&Size", "Change the window size" },
        { "Mi&nimize", "Reduce the window to an icon" },
        { "Ma&ximize", "Enlarge the window to full size" },
        { "&Close", "Close the active window" },
        { "Nex&t\tCtrl+F6", "Switch to the next log window" },
    };
    menu->popup(Frame().mapToGlobal(QPoint(20, 40)));
    // The items are hit by position below, so the menu has to be on the screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    for (const auto& expected : prompts) {
        SCOPED_TRACE(expected.item);
        QAction* item = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() == QString::fromUtf8(expected.item))
                item = action;
        }
        ASSERT_NE(item, nullptr);
        // Hovering highlights the item, and the highlight is what brings up its prompt.
        QTest::mouseMove(menu, menu->actionGeometry(item).center());
        Settle();
        EXPECT_EQ(pane->text(), QString::fromUtf8(expected.prompt));
    }
    menu->hide();
    Settle();
    EXPECT_EQ(pane->text(), QStringLiteral("Ready"));
}

} // namespace
