/*
 * Checks how CMDIClientHook takes over the central widget of a QMainWindow, places the tab bar and
 * the QMdiArea, and gives the area back when it is removed. MdiFrameTest installs the hook in
 * SetUp, so its tests start from a hooked frame, open logs, change the frame or its windows, and
 * call Settle to run posted passes before they read geometry. ExpectLaidOut keeps the layout rules
 * in one place, so a resize, a close or a reinstall is held to the same rules. The later suites
 * crowd the bar with up to 300 logs to bound the height of the strip and to reach scrolled rows.
 */
#include "Captions.h"
#include "MdiFrameFixture.h"

#include <QLabel>
#include <QSet>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <functional>

namespace {

// The layout the hook keeps: the bar covers the document area, the QMdiArea sits inside the
// bar's border with one margin on every side, right above the rows of tabs, and the row of
// the selected tab is in view.
void ExpectLaidOut(const QMainWindow& frame, const CMDITabBar& bar, const QMdiArea& area)
{
    // The rectangle is in the central widget's own coordinates, the same ones in which its
    // children, the bar and the area, report their geometry, so the values below compare without
    // mapping.
    const QRect document = frame.centralWidget()->rect();
    const QRect mdi = area.geometry();
    const int border = bar.m_nBorder;
    EXPECT_EQ(bar.geometry(), document);

    // The left side supplies the margin and the other sides are held to it, so the test does not
    // fix its size. With a border of 5 and an area starting at 8, the margin is 3.
    const int margin = mdi.left() - border;
    EXPECT_GE(margin, 0);
    EXPECT_EQ(mdi.top() - border, margin);
    EXPECT_EQ(document.right() - border - mdi.right(), margin);

    // Starting from the opposite extremes lets the first visible tab replace both values, whatever
    // its position.
    int rowsTop = INT_MAX;
    int rowsBottom = INT_MIN;
    for (int i = 0; i < bar.GetItemCount(); ++i) {
        const QRect tab = bar.GetItemRect(i);
        // A row scrolled out of the band shows none of its tabs.
        if (tab.isEmpty())
            continue;
        rowsTop = std::min(rowsTop, tab.top());
        rowsBottom = std::max(rowsBottom, tab.bottom());
        EXPECT_GE(tab.left(), border);
        EXPECT_LE(tab.right(), document.right() - border);
    }
    // A failed ASSERT returns from this helper only; the calling test runs on.
    ASSERT_GT(bar.GetItemCount(), 0);
    // QRect::bottom() is the last row inside the rectangle, hence the 1. An area ending at 499
    // with tabs starting at 503 leaves rows 500 to 502, a margin of 3.
    EXPECT_EQ(rowsTop - mdi.bottom() - 1, margin);
    EXPECT_EQ(rowsBottom, document.bottom() - border);
    EXPECT_FALSE(bar.GetItemRect(bar.GetCurSel()).isEmpty());
}

TEST_F(MdiFrameTest, InstallingTwiceIsRefusedAndChangesNothing)
{
    OpenLog(LogTitle(1));
    QWidget* central = frame->centralWidget();

    // SetUp has already installed this hook, so the same hook is refused here, and below a fresh
    // hook is refused on the same frame.
    EXPECT_FALSE(hook.Install(frame.get(), 0x243));
    CMDIClientHook second;
    EXPECT_FALSE(second.Install(frame.get(), 0x243));
    Settle();

    EXPECT_EQ(frame->centralWidget(), central);
    EXPECT_EQ(frame->findChildren<CMDITabBar*>().size(), 1);
    EXPECT_EQ(hook.m_pMDIFrame, frame.get());
    EXPECT_EQ(hook.m_tabBar, bar);
    // The refused hook must not remember the frame, which still belongs to the first one.
    EXPECT_EQ(second.m_pMDIFrame, nullptr);
    EXPECT_EQ(bar->GetItemCount(), 1);
    ExpectLaidOut(*frame, *bar, *area);
}

struct RefusedFrameCase
{
    const char* name;
    // A function rather than a widget, because the table is built before main runs and Qt allows
    // no QWidget before the QApplication exists.
    std::function<QWidget*()> central;
};

const RefusedFrameCase kRefusedFrames[] = {
    { "no central widget", [] { return nullptr; } },
    { "central widget not an MDI area", [] { return new QLabel; } },
};

class RefusedFrameTest : public ::testing::TestWithParam<RefusedFrameCase>
{
};

TEST_P(RefusedFrameTest, InstallFailsWithoutSideEffects)
{
    QMainWindow frame;
    // The widget is made here, once per test, and the frame takes ownership of it through
    // setCentralWidget.
    QWidget* central = GetParam().central();
    if (central)
        frame.setCentralWidget(central);
    // Declared after the frame, so the hook is destroyed while the frame still exists.
    CMDIClientHook hook;

    EXPECT_FALSE(hook.Install(&frame, 0x243));
    EXPECT_EQ(frame.centralWidget(), central);
    EXPECT_EQ(frame.findChild<CMDITabBar*>(), nullptr);
    EXPECT_EQ(hook.m_pMDIFrame, nullptr);
    // Uninstall reports failure when nothing was installed, so a refused Install needs no cleaning
    // up.
    EXPECT_FALSE(hook.Uninstall());
}

INSTANTIATE_TEST_SUITE_P(Frames, RefusedFrameTest, ::testing::ValuesIn(kRefusedFrames), CaseName());

TEST(ClientHook, RefusesNoFrame)
{
    CMDIClientHook hook;
    EXPECT_FALSE(hook.Install(nullptr, 0x243));
}

TEST_F(MdiFrameTest, UninstallGivesTheFrameBackItsMdiAreaAndInstallFindsExistingWindows)
{
    QMdiSubWindow* log = OpenLog(LogTitle(1));

    EXPECT_TRUE(hook.Uninstall());
    // Pending deletions run here too, so the search below finds no bar that is merely waiting to
    // be deleted. From here on the fixture's bar pointer must not be used; the test works with a
    // new one.
    Settle();
    EXPECT_EQ(frame->centralWidget(), area);
    EXPECT_EQ(frame->findChild<CMDITabBar*>(), nullptr);
    EXPECT_EQ(hook.m_pMDIFrame, nullptr);
    EXPECT_FALSE(hook.Uninstall());
    // Qt hides a widget that is given another parent, so the area has to be shown again explicitly
    // once it is back in the frame.
    EXPECT_FALSE(area->isHidden());
    EXPECT_EQ(area->subWindowList().size(), 1);

    // The log was opened before this call and sends no new opening events, so Install has to pick
    // it up from the area itself.
    ASSERT_TRUE(hook.Install(frame.get(), 0x243));
    auto* again = frame->findChild<CMDITabBar*>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->FindTab(log), 0);
    // The selection may follow in a later pass, so the test waits for it for up to 5 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return again->GetCurSel() == 0; }, 5000));
    ExpectLaidOut(*frame, *again, *area);
}

struct CloseCase
{
    const char* name;
    void (*close)(QMdiSubWindow*);
    // Tells whether the tab has already gone when the window emits destroyed, or is still there
    // until a later pass.
    bool tabGoneBeforeWindow;
};

const CloseCase kCloses[] = {
    { "closed", [](QMdiSubWindow* window) { window->close(); }, true },
    { "deleted later", [](QMdiSubWindow* window) { window->deleteLater(); }, true },
    // Past the point where it could be told from any other object: the next pass drops it.
    { "deleted outright", [](QMdiSubWindow* window) { delete window; }, false },
};

class CloseTest : public MdiFrameTest, public ::testing::WithParamInterface<CloseCase>
{
};

TEST_P(CloseTest, ClosingTheActiveLogRemovesItsTabAndSelectsTheNextActive)
{
    const CloseCase& c = GetParam();
    OpenLog(LogTitle(1));
    OpenLog(LogTitle(2));
    QMdiSubWindow* active = OpenLog(LogTitle(3));
    ASSERT_EQ(bar->GetCurSel(), 2);

    // -1 can't be a tab count, so a window that was never destroyed fails the comparison below
    // instead of passing by chance.
    int tabsWhenDestroyed = -1;
    // The lambda holds a reference to a local variable, so the window must be destroyed before the
    // test returns. The close below and the deferred deletions in Settle see to that.
    QObject::connect(active, &QObject::destroyed, [&] { tabsWhenDestroyed = bar->GetItemCount(); });
    c.close(active);
    Settle();

    // Of three tabs, 2 are left if the tab went first. With a plain delete all 3 are still counted
    // at this moment, and the passes in Settle bring the count down to 2.
    EXPECT_EQ(tabsWhenDestroyed, c.tabGoneBeforeWindow ? 2 : 3);
    ASSERT_EQ(bar->GetItemCount(), 2);
    for (const TabEntry& entry : bar->m_tabs)
        EXPECT_NE(entry.pChildWnd, nullptr);
    QMdiSubWindow* next = area->currentSubWindow();
    ASSERT_NE(next, nullptr);
    // The next window is whichever one the area chose; the test only asks that the bar agrees with
    // it.
    EXPECT_EQ(bar->GetCurSel(), bar->FindTab(next));
    ExpectLaidOut(*frame, *bar, *area);
}

INSTANTIATE_TEST_SUITE_P(Ways, CloseTest, ::testing::ValuesIn(kCloses), CaseName());

TEST_F(MdiFrameTest, ResizingKeepsTheLayoutAsTabsWrapAndUnwrap)
{
    for (int n = 1; n <= 3; ++n)
        OpenLog(LogTitle(n));

    // Wide and narrow widths alternate, so rows are both added and taken away, and the return to
    // 1600 shows that nothing is left over from the wrapped state.
    const struct
    {
        int width;
        bool wraps;
    } steps[] = { { 1600, false }, { 420, true }, { 1600, false }, { 260, true }, { 1600, false } };
    for (const auto& step : steps) {
        frame->resize(step.width, 600);
        Settle();
        SCOPED_TRACE(step.width);
        EXPECT_EQ(bar->GetRowCount() > 1, step.wraps);
        // A flag still set here would mean that a resize was noted but its layout never carried
        // out.
        EXPECT_FALSE(hook.m_bLayoutPending);
        ExpectLaidOut(*frame, *bar, *area);
    }
}

// A tab stays where the user last saw it: the rows are in the order of their tabs, the first
// next to the area, whichever tab is selected.
TEST_F(MdiFrameTest, SelectingATabInAnotherRowLeavesEveryRowInItsPlace)
{
    QMdiSubWindow* first = OpenLog(LogTitle(1));
    OpenLog(LogTitle(2));
    OpenLog(LogTitle(3));
    frame->resize(420, 600);
    Settle();
    // Without a second row the rest of the test would pass while proving nothing.
    ASSERT_GT(bar->GetRowCount(), 1);
    QList<QRect> before;
    for (int i = 0; i < bar->GetItemCount(); ++i)
        before.append(bar->GetItemRect(i));
    ASSERT_LT(before.first().top(), before.last().top());

    // The third log is selected at this point because it was opened last, so the click moves the
    // selection to a tab in another row.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->GetItemRect(bar->FindTab(first)).center());
    Settle();

    EXPECT_EQ(area->currentSubWindow(), first);
    for (int i = 0; i < bar->GetItemCount(); ++i)
        EXPECT_EQ(bar->GetItemRect(i), before[i]) << "tab " << i;
    ExpectLaidOut(*frame, *bar, *area);
}

TEST_F(MdiFrameTest, HidingTheStatusBarGrowsTheDocumentAreaAndTheBarWithIt)
{
    OpenLog(LogTitle(1));
    const int barHeight = bar->height();
    const int areaHeight = area->height();

    frame->statusBar()->hide();
    Settle();
    EXPECT_GT(bar->height(), barHeight);
    // Bar and area must grow by the same amount, which means the strip of tabs keeps its height.
    // If the status bar frees 22 pixels, both gain 22.
    EXPECT_EQ(area->height() - areaHeight, bar->height() - barHeight);
    ExpectLaidOut(*frame, *bar, *area);

    frame->statusBar()->show();
    Settle();
    EXPECT_EQ(bar->height(), barHeight);
    EXPECT_EQ(area->height(), areaHeight);
}

struct SmallRectCase
{
    const char* name;
    QRect rect;
    bool empty;
};

const SmallRectCase kSmallRects[] = {
    { "shorter than both borders", QRect(0, 0, 300, 8), true },
    { "exactly both borders", QRect(0, 0, 300, 10), true },
    { "room for the borders but not the tabs", QRect(0, 0, 300, 30), true },
    { "narrower than both borders", QRect(0, 0, 8, 400), true },
    { "room for all", QRect(0, 0, 300, 400), false },
};

class SmallRectTest : public MdiFrameTest, public ::testing::WithParamInterface<SmallRectCase>
{
};

TEST_P(SmallRectTest, InvertedDocumentRectangleBecomesEmpty)
{
    const SmallRectCase& c = GetParam();
    OpenLog(LogTitle(1));

    // The call lays out the given rectangle directly, without resizing the frame, and the geometry
    // is read with no Settle between, before a posted pass could put the real size back.
    const QRect client = hook.CalcWindowRect(c.rect);

    EXPECT_EQ(bar->geometry(), c.rect);
    EXPECT_EQ(area->geometry(), client);
    // Compared with the exact zero rectangle rather than with isEmpty(), which is also true of an
    // inverted one: borders of 10 taken from a height of 8 would leave -2.
    EXPECT_EQ(client == QRect(0, 0, 0, 0), c.empty);
    if (!c.empty) {
        EXPECT_TRUE(c.rect.contains(client));
    }
}

INSTANTIATE_TEST_SUITE_P(Rects, SmallRectTest, ::testing::ValuesIn(kSmallRects), CaseName());

TEST_F(MdiFrameTest, TinyFrameGivesTheMdiAreaNothingAndTheBarTheDocumentArea)
{
    OpenLog(LogTitle(1));
    frame->resize(100, 40);
    Settle();
    // Makes sure that the frame really became this small, since a minimum size could have stopped
    // the resize.
    ASSERT_LT(frame->centralWidget()->height(), 40);

    EXPECT_EQ(bar->geometry(), frame->centralWidget()->rect());
    EXPECT_EQ(area->geometry(), QRect(0, 0, 0, 0));
}

TEST_F(MdiFrameTest, MdiAreaIsDrawnOverTheDisplayAreaOfTheBar)
{
    OpenLog(LogTitle(1));
    QWidget* document = frame->centralWidget();

    // childAt returns the deepest child at the point, which over the area can be its viewport or
    // something inside it, so a descendant counts as well.
    QWidget* overArea = document->childAt(area->geometry().center());
    EXPECT_TRUE(overArea == area || area->isAncestorOf(overArea));
    EXPECT_EQ(document->childAt(bar->GetItemRect(0).center()), bar);
    // This point lies in the bar's border, outside the area, so the bar has to be the one found.
    EXPECT_EQ(document->childAt(QPoint(1, 1)), bar);
}

TEST_F(MdiFrameTest, ShowingOrHidingTheMdiAreaItselfShowsOrHidesTheBar)
{
    OpenLog(LogTitle(1));

    // Hiding the frame makes its children invisible, but isHidden() is true only for a widget
    // hidden itself, so the bar must not have taken this for a hidden area.
    frame->hide();
    EXPECT_FALSE(bar->isHidden());
    frame->show();

    area->hide();
    EXPECT_TRUE(bar->isHidden());
    // While the bar is hidden the layout leaves it out.
    const QRect document = frame->centralWidget()->rect();
    EXPECT_EQ(hook.CalcWindowRect(document), document);

    area->show();
    EXPECT_FALSE(bar->isHidden());
    hook.RecalcLayout();
    Settle();
    ExpectLaidOut(*frame, *bar, *area);
}

struct FrameSizeCase
{
    const char* name;
    int logs;
    QSize size;
};

const FrameSizeCase kTickingFrames[] = {
    { "5 logs", 5, QSize(900, 600) },
    { "40 logs", 40, QSize(1400, 1000) },
    { "40 logs in a small window", 40, QSize(900, 600) },
};

class TickingFrameTest : public MdiFrameTest, public ::testing::WithParamInterface<FrameSizeCase>
{
};

// Captions count their ages up every second; the strip, its rows and the document area stay
// where they are.
TEST_P(TickingFrameTest, AMinuteOfAgesMovesNothing)
{
    const FrameSizeCase& c = GetParam();
    frame->resize(c.size);
    QList<QMdiSubWindow*> logs;
    for (int n = 0; n < c.logs; ++n)
        logs.append(OpenLog(Caption(LogPath(n), AgeAt(n, 0))));
    Settle();
    ASSERT_EQ(bar->GetItemCount(), c.logs);
    // Collects the area, the bar and the rectangle of each tab, including the empty ones of tabs
    // scrolled out, so a row moving in or out of view shows up as a difference too.
    const auto geometry = [&] {
        QList<QRect> rects = { area->geometry(), bar->geometry() };
        for (int i = 0; i < bar->GetItemCount(); ++i)
            rects.append(bar->GetItemRect(i));
        return rects;
    };
    const QList<QRect> start = geometry();
    const int rows = bar->GetRowCount();
    // Caption lengths change on the way: log 1 goes from 99 to 100 at second 20, and log 0 falls
    // from 34 back to Now at second 30. Log 3 starts at 3700, shown as 1 hour, 1 min, 40 sec.
    for (int t = 1; t < 60; ++t) {
        for (int n = 0; n < c.logs; ++n)
            logs[n]->setWindowTitle(Caption(LogPath(n), AgeAt(n, t)));
        bar->SyncTabs();
        Settle();
        // Proves that the new caption did reach the bar; otherwise the geometry would hold still
        // simply because nothing had changed.
        ASSERT_EQ(bar->GetItemText(0), Caption(LogPath(0), AgeAt(0, t)));
        ASSERT_EQ(bar->GetRowCount(), rows) << "second " << t;
        ASSERT_EQ(geometry(), start) << "second " << t;
    }
}

INSTANTIATE_TEST_SUITE_P(Logs, TickingFrameTest, ::testing::ValuesIn(kTickingFrames), CaseName());

class StripHeightTest : public MdiFrameTest, public ::testing::WithParamInterface<FrameSizeCase>
{
};

// However many logs are open, the strip below the document area takes at most a third of the
// main window, and every log keeps its tab.
TEST_P(StripHeightTest, StripTakesAtMostAThirdOfTheWindow)
{
    const FrameSizeCase& c = GetParam();
    frame->resize(c.size);
    for (int n = 0; n < c.logs; ++n)
        OpenLog(LogTitle(n));
    Settle();
    ASSERT_EQ(bar->GetItemCount(), c.logs);
    // The frame is doubled in height and then brought back, so the limit has to be worked out
    // again on growing and on shrinking.
    for (const QSize& size : { c.size, QSize(c.size.width(), c.size.height() * 2), c.size }) {
        SCOPED_TRACE(size.height());
        frame->resize(size);
        Settle();
        // The bar starts at the top of the document area, so what lies below the area's last row
        // is the strip with its margin and border. A height of 578 and a bottom of 399 give 178.
        const int strip = bar->height() - area->geometry().bottom() - 1;
        EXPECT_LE(strip, frame->height() / 3);
        EXPECT_GT(area->height(), frame->height() / 3);
        ExpectLaidOut(*frame, *bar, *area);
        // In these cases each tab must be in view at once; ScrolledStripTest covers those where
        // rows are scrolled out.
        for (int i = 0; i < bar->GetItemCount(); ++i)
            EXPECT_FALSE(bar->GetItemRect(i).isEmpty()) << "tab " << i;
    }
}

const FrameSizeCase kCrowdedFrames[] = {
    { "40 logs", 40, QSize(900, 600) },
    { "20 logs in a narrow window", 20, QSize(500, 700) },
};

INSTANTIATE_TEST_SUITE_P(Logs, StripHeightTest, ::testing::ValuesIn(kCrowdedFrames), CaseName());

class ScrolledStripTest : public MdiFrameTest, public ::testing::WithParamInterface<FrameSizeCase>
{
};

// When the tabs need more rows than a third of the window holds, the band shows only as many
// rows as fit, the selected tab's row among them, and the wheel over it brings every other row
// into view.
TEST_P(ScrolledStripTest, StripTakesAtMostAThirdAndScrollsThroughEveryTab)
{
    const FrameSizeCase& c = GetParam();
    frame->resize(c.size);
    for (int n = 0; n < c.logs; ++n)
        OpenLog(LogTitle(n));
    Settle();
    ASSERT_EQ(bar->GetItemCount(), c.logs);
    const int strip = bar->height() - area->geometry().bottom() - 1;
    EXPECT_LE(strip, frame->height() / 3);
    EXPECT_GT(area->height(), frame->height() / 3);
    ExpectLaidOut(*frame, *bar, *area);
    ASSERT_FALSE(bar->GetItemRect(bar->GetCurSel()).isEmpty());

    QSet<int> seen;
    // The number of turns is capped at the number of logs, so a wheel that brings up nothing new
    // ends in the failed count below and not in an endless loop.
    for (int turn = 0; turn < c.logs && seen.size() < c.logs; ++turn) {
        for (int i = 0; i < bar->GetItemCount(); ++i) {
            if (!bar->GetItemRect(i).isEmpty())
                seen.insert(i);
        }
        // Read again on each turn, because the wheel may have moved the rows since the last one.
        const QPointF point = bar->GetItemRect(bar->GetCurSel()).center();
        // An angle delta of -120 is one notch of an ordinary wheel, turned towards the user.
        QWheelEvent wheel(point, bar->mapToGlobal(point), QPoint(), QPoint(0, -120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(bar, &wheel);
        Settle();
        EXPECT_LE(bar->height() - area->geometry().bottom() - 1, frame->height() / 3);
    }
    EXPECT_EQ(seen.size(), c.logs);
}

// The limits are tight here: a third of 400 is 133 pixels for 40 tabs, and a third of 600 is 200
// pixels for 300 tabs.
const FrameSizeCase kOvercrowdedFrames[] = {
    { "40 logs in a small window", 40, QSize(640, 400) },
    { "300 logs", 300, QSize(900, 600) },
};

INSTANTIATE_TEST_SUITE_P(
    Logs, ScrolledStripTest, ::testing::ValuesIn(kOvercrowdedFrames), CaseName());

} // namespace
