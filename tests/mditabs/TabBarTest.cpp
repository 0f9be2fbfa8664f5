/*
 * Exercises CMDITabBar through the events a user or the program would cause: opening, activating,
 * hiding and closing windows, changing titles, and moving, clicking or dragging over the tabs. The
 * MdiFrameTest suites use a bar created by the installed hook and compare its items with the
 * sub-windows of the QMdiArea, in both directions: a window's change must reach its tab, and a
 * click on a tab must reach its window. Changes travel by posted passes or a timer, so tests call
 * Settle or wait with qWaitFor before they look. BorderTest alone builds a bar without a frame and
 * checks its painted pixels.
 */
#include "MdiFrameFixture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QUrl>

#include <functional>

namespace {

TEST_F(MdiFrameTest, NewLogGetsATabAtTheEndAndItIsSelected)
{
    QMdiSubWindow* first = OpenLog(LogTitle(1));
    QMdiSubWindow* second = OpenLog(LogTitle(2));
    // Raising the first window changes the stacking order, never the order of the tabs.
    area->setActiveSubWindow(first);
    Settle();
    // The first window is active when this one opens, so a tab put next to the active one would
    // land at index 1 instead of 2.
    QMdiSubWindow* third = OpenLog(LogTitle(3));

    ASSERT_EQ(bar->GetItemCount(), 3);
    EXPECT_EQ(bar->FindTab(first), 0);
    EXPECT_EQ(bar->FindTab(second), 1);
    EXPECT_EQ(bar->FindTab(third), 2);
    EXPECT_EQ(bar->GetCurSel(), 2);
    EXPECT_EQ(bar->GetItemText(2), LogTitle(3));
    // The bar's own record of the title has to match the text of the item at the same index.
    EXPECT_EQ(bar->m_tabs[2].strTitle, LogTitle(3));
}

struct ActivationCase
{
    const char* name;
    // Both pointers are passed to each way of activating, though a way may need only one of them.
    std::function<void(QMdiArea*, QMdiSubWindow* first)> activate;
};

const ActivationCase kActivations[] = {
    { "click on its title bar",
        [](QMdiArea*, QMdiSubWindow* first) {
            // Half the width and 8 pixels down is on the title bar, clear of the icon at one end
            // and the buttons at the other.
            QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(first->width() / 2, 8));
        } },
    { "window menu",
        [](QMdiArea* area, QMdiSubWindow* first) { area->setActiveSubWindow(first); } },
    { "next window key", [](QMdiArea* area, QMdiSubWindow*) { area->activateNextSubWindow(); } },
};

class ActivationTest : public MdiFrameTest, public ::testing::WithParamInterface<ActivationCase>
{
};

TEST_P(ActivationTest, SelectsTheTabOfTheWindowActivated)
{
    QMdiSubWindow* first = OpenLog(LogTitle(1));
    OpenLog(LogTitle(2));
    QMdiSubWindow* last = OpenLog(LogTitle(3));
    // The last window must be active first, or the check that another one took over would mean
    // nothing.
    ASSERT_EQ(area->currentSubWindow(), last);

    GetParam().activate(area, first);
    Settle();

    // The active window is asked of the area instead of assumed, so the test holds whichever
    // window the chosen way leads to.
    QMdiSubWindow* active = area->currentSubWindow();
    ASSERT_NE(active, nullptr);
    EXPECT_NE(active, last);
    EXPECT_EQ(bar->GetCurSel(), bar->FindTab(active));
}

INSTANTIATE_TEST_SUITE_P(Ways, ActivationTest, ::testing::ValuesIn(kActivations), CaseName());

TEST_F(MdiFrameTest, ClickOnATabActivatesItsWindowAndLeavesTheFocusAlone)
{
    QMdiSubWindow* first = OpenLog(LogTitle(1));
    OpenLog(LogTitle(2));

    // Positions are looked up through FindTab just before use, since a tab's index and rectangle
    // belong to the bar's current layout.
    const QPoint onFirst = bar->GetItemRect(bar->FindTab(first)).center();
    QTest::mouseClick(bar, Qt::LeftButton, {}, onFirst);
    Settle();

    EXPECT_EQ(area->currentSubWindow(), first);
    EXPECT_EQ(bar->GetCurSel(), bar->FindTab(first));
    // Typing should go on in the log, so the click must not pull the keyboard focus to the bar.
    EXPECT_FALSE(bar->hasFocus());
    EXPECT_NE(QApplication::focusWidget(), bar);
}

TEST_F(MdiFrameTest, TabUnderThePointerIsHighlighted)
{
    OpenLog(LogTitle(1));
    OpenLog(LogTitle(2));
    // Sends the move straight to the bar with no button held, so the result does not depend on
    // where the real pointer is.
    const auto moveTo = [this](const QPoint& point) {
        QMouseEvent move(QEvent::MouseMove, QPointF(point), QPointF(bar->mapToGlobal(point)),
            Qt::NoButton, Qt::NoButton, {});
        QCoreApplication::sendEvent(bar, &move);
    };

    moveTo(bar->GetItemRect(1).center());
    EXPECT_EQ(bar->GetHotItem(), 1);
    moveTo(bar->GetItemRect(0).center());
    EXPECT_EQ(bar->GetHotItem(), 0);
    // Four pixels inside the right border and level with the tabs is the empty end of the strip,
    // since two tabs don't fill this frame.
    moveTo(QPoint(bar->width() - bar->m_nBorder - 4, bar->GetItemRect(0).center().y()));
    EXPECT_EQ(bar->GetHotItem(), -1);
    // Highlights a tab again first, so that the -1 after the leave event can only come from that
    // event.
    moveTo(bar->GetItemRect(1).center());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(bar, &leave);
    EXPECT_EQ(bar->GetHotItem(), -1);
}

TEST_F(MdiFrameTest, TitleChangeShowsOnItsTabAtThePeriodicPass)
{
    QMdiSubWindow* log = OpenLog(QStringLiteral("/tmp/a.log, Last Modified: Now"));
    const int image = bar->GetItemImage(0);
    // A log with an icon must have an image, or comparing the index later would only compare two
    // missing images.
    ASSERT_GE(image, 0);
    for (const char* age : { "1 Seconds", "2 Seconds", "1 Minutes" }) {
        const QString title
            = QStringLiteral("/tmp/a.log, Last Modified: %1").arg(QLatin1String(age));
        log->setWindowTitle(title);
        // Waits instead of calling Settle, which leaves time for a pass that runs on a timer. The
        // image index checked below must not change along with the title.
        EXPECT_TRUE(QTest::qWaitFor([&] { return bar->GetItemText(0) == title; }, 5000)) << age;
        EXPECT_EQ(bar->m_tabs[0].strTitle, title);
        EXPECT_EQ(bar->GetItemImage(0), image);
    }
}

// A title that changes reaches its tab as soon as the events of the change are handled, with
// no pass that runs on a timer.
TEST_F(MdiFrameTest, TitleChangeShowsOnItsTabAtOnce)
{
    QMdiSubWindow* log = OpenLog(QStringLiteral("/tmp/a.log, Last Modified: Now"));
    const QString title = QStringLiteral("/tmp/a.log, Last Modified: 1 Seconds ago");
    log->setWindowTitle(title);
    Settle();
    EXPECT_EQ(bar->GetItemText(0), title);
}

// The captions of all logs move on in the same second: their tabs follow in one pass rather
// than the first at once and the others a gap later, which would wake the program twice.
TEST_F(MdiFrameTest, TitlesChangedInOnePassReachTheirTabsTogether)
{
    QMdiSubWindow* first = OpenLog(QStringLiteral("/tmp/a.log, Last Modified: Now"));
    QMdiSubWindow* second = OpenLog(QStringLiteral("/tmp/b.log, Last Modified: Now"));
    first->setWindowTitle(QStringLiteral("/tmp/a.log, Last Modified: 1 Seconds ago"));
    Settle();
    // Waits out the refresh gap and 100 ms more, so that the next change is not held back by the
    // one just made and both titles start from a quiet bar.
    QTest::qWait(CMDITabBar::RefreshGapMs + 100);
    const QString firstTitle = QStringLiteral("/tmp/a.log, Last Modified: 2 Seconds ago");
    const QString secondTitle = QStringLiteral("/tmp/b.log, Last Modified: 1 Seconds ago");
    first->setWindowTitle(firstTitle);
    second->setWindowTitle(secondTitle);
    Settle();
    EXPECT_EQ(bar->GetItemText(0), firstTitle);
    EXPECT_EQ(bar->GetItemText(1), secondTitle);
}

TEST_F(MdiFrameTest, ATabShowsItsLabelWithTheTitleAsToolTip)
{
    // The function is set before the log is opened, so its first label already comes from it.
    // Section -1 is the part after the last slash: "/tmp/x/a.log, Last Modified: Now" becomes
    // "a.log, Last Modified: Now".
    bar->SetTabLabel([](const QMdiSubWindow* window) {
        return window->windowTitle().section(QLatin1Char('/'), -1);
    });
    QMdiSubWindow* log = OpenLog(QStringLiteral("/tmp/x/a.log, Last Modified: Now"));
    EXPECT_EQ(bar->GetItemText(0), QStringLiteral("a.log, Last Modified: Now"));
    EXPECT_EQ(bar->GetItemTip(0), QStringLiteral("/tmp/x/a.log, Last Modified: Now"));
    // The label has to be worked out again from the new title, while the tool tip takes the title
    // whole.
    log->setWindowTitle(QStringLiteral("/tmp/x/a.log, Last Modified: 1 Seconds ago"));
    Settle();
    EXPECT_EQ(bar->GetItemText(0), QStringLiteral("a.log, Last Modified: 1 Seconds ago"));
    EXPECT_EQ(bar->GetItemTip(0), QStringLiteral("/tmp/x/a.log, Last Modified: 1 Seconds ago"));
}

const struct TabCloseCase
{
    const char* name;
    Qt::MouseButton button;
    // Chooses where to click: on the tab's close rectangle, or in the middle of the tab.
    bool onCloseButton;
} kTabCloses[] = {
    { "close button", Qt::LeftButton, true },
    { "middle click", Qt::MiddleButton, false },
};

class TabCloseTest : public MdiFrameTest, public ::testing::WithParamInterface<TabCloseCase>
{
};

TEST_P(TabCloseTest, ClosesTheWindowOfTheTab)
{
    QMdiSubWindow* first = OpenLog(LogTitle(1));
    // QPointer turns null when the window is destroyed, so it can be tested afterwards where a
    // plain pointer would dangle.
    QPointer<QMdiSubWindow> second = OpenLog(LogTitle(2));
    const int tab = bar->FindTab(second);
    const QPoint at = GetParam().onCloseButton ? bar->GetCloseRect(tab).center()
                                               : bar->GetItemRect(tab).center();
    QTest::mouseClick(bar, GetParam().button, {}, at);
    Settle();
    // Null, not merely hidden: OpenLog sets WA_DeleteOnClose, so closing the window through its
    // tab also deletes it.
    EXPECT_TRUE(second.isNull());
    ASSERT_EQ(bar->GetItemCount(), 1);
    EXPECT_EQ(bar->GetTabWindow(0), first);
}

INSTANTIATE_TEST_SUITE_P(Ways, TabCloseTest, ::testing::ValuesIn(kTabCloses), CaseName());

TEST_F(MdiFrameTest, TheMenuOfATabIsAskedForWithItsWindow)
{
    OpenLog(LogTitle(1));
    QMdiSubWindow* second = OpenLog(LogTitle(2));
    QList<QMdiSubWindow*> asked;
    QObject::connect(bar, &CMDITabBar::TabMenuRequested,
        [&asked](QMdiSubWindow* window, const QPoint&) { asked.append(window); });
    const QPoint at = bar->GetItemRect(bar->FindTab(second)).center();
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
    QCoreApplication::sendEvent(bar, &menu);
    // Comparing whole lists also shows that the signal came exactly once.
    EXPECT_EQ(asked, QList<QMdiSubWindow*> { second });
}

// The order must match the icons array in WindowsWithOneIconShareOneImage, because the value is
// cast to an index into it. A new kind needs an entry in the same place there.
enum class SecondIcon
{
    Same,
    Copy,
    Alike,
    Other,
    None
};

struct IconCase
{
    const char* name;
    SecondIcon icon;
    qsizetype images;
    // The image expected for the second log: 0 when it shares the first one's, 1 when it brings
    // its own, -1 when it has none.
    int secondImage;
};

const IconCase kIconCases[] = {
    { "same icon", SecondIcon::Same, 1, 0 },
    { "copy of the same icon", SecondIcon::Copy, 1, 0 },
    { "icon made anew from the same picture", SecondIcon::Alike, 1, 0 },
    { "another icon", SecondIcon::Other, 2, 1 },
    { "no icon", SecondIcon::None, 1, -1 },
};

class IconTest : public MdiFrameTest, public ::testing::WithParamInterface<IconCase>
{
};

TEST_P(IconTest, WindowsWithOneIconShareOneImage)
{
    const IconCase& c = GetParam();
    const QIcon copy = documentIcon;
    // The copy shares its data with documentIcon, while the third icon is drawn anew and shares
    // only its look. To give both image 0, the bar has to compare pictures and not just icon
    // identity.
    const QIcon icons[]
        = { documentIcon, copy, SolidIcon(Qt::darkCyan), SolidIcon(Qt::red), QIcon() };
    // A window without an icon reports the application's icon instead, so one set there would give
    // the "no icon" case an image.
    ASSERT_TRUE(QApplication::windowIcon().isNull());

    QMdiSubWindow* first = OpenLog(LogTitle(1));
    QMdiSubWindow* second = OpenLog(LogTitle(2), icons[static_cast<int>(c.icon)]);

    EXPECT_EQ(bar->m_imageList.size(), c.images);
    // The bar's list of icons must grow in step with its list of images.
    EXPECT_EQ(bar->m_icons.size(), c.images);
    EXPECT_EQ(bar->GetItemImage(bar->FindTab(first)), 0);
    EXPECT_EQ(bar->GetItemImage(bar->FindTab(second)), c.secondImage);

    // Images outlive the windows that brought them.
    first->close();
    // The only user of image 0 may now be gone, yet the next log with the same icon has to find
    // that image again and not add another.
    Settle();
    OpenLog(LogTitle(3));
    EXPECT_EQ(bar->m_imageList.size(), c.images);
    EXPECT_EQ(bar->GetItemImage(bar->GetItemCount() - 1), 0);
}

INSTANTIATE_TEST_SUITE_P(Icons, IconTest, ::testing::ValuesIn(kIconCases), CaseName());

struct DoubleClickCase
{
    const char* name;
    bool maximisedBefore;
    bool maximisedAfter;
};

const DoubleClickCase kDoubleClicks[] = {
    { "normal window is maximised", false, true },
    { "maximised active window is restored", true, false },
};

class DoubleClickTest : public MdiFrameTest, public ::testing::WithParamInterface<DoubleClickCase>
{
};

TEST_P(DoubleClickTest, OnTheEmptyStripActsOnTheSelectedTab)
{
    const DoubleClickCase& c = GetParam();
    OpenLog(LogTitle(1));
    QMdiSubWindow* selected = OpenLog(LogTitle(2));
    if (c.maximisedBefore)
        selected->showMaximized();
    Settle();
    ASSERT_EQ(bar->GetCurSel(), bar->FindTab(selected));
    // With a single row the space to the right of the last tab is empty; with wrapped rows the
    // point below might fall on a tab.
    ASSERT_EQ(bar->GetRowCount(), 1);

    const QPoint empty(
        bar->width() - bar->m_nBorder - 4, bar->GetItemRect(bar->GetCurSel()).center().y());
    // Confirms that the double click lands on no tab, so its effect can only concern the selected
    // one.
    ASSERT_EQ(bar->HitTest(empty), -1);
    QTest::mouseDClick(bar, Qt::LeftButton, {}, empty);
    Settle();

    EXPECT_EQ(selected->isMaximized(), c.maximisedAfter);
    EXPECT_EQ(area->currentSubWindow(), selected);
}

INSTANTIATE_TEST_SUITE_P(States, DoubleClickTest, ::testing::ValuesIn(kDoubleClicks), CaseName());

TEST_F(MdiFrameTest, DragOverATabActivatesItsWindowAndNothingIsDropped)
{
    QMdiSubWindow* first = OpenLog(LogTitle(1));
    QMdiSubWindow* last = OpenLog(LogTitle(2));
    // The events keep only a pointer to this data, so it is declared before them and outlives
    // them.
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(QStringLiteral("/tmp/dragged.log")) });

    // The order matters: the empty strip must leave the last log active, then the first tab must
    // take over, then the last again, so each tab step makes a real change.
    const struct
    {
        QPoint point;
        QMdiSubWindow* active;
    } steps[] = {
        { QPoint(bar->width() - bar->m_nBorder - 4, bar->GetItemRect(0).center().y()), last },
        { bar->GetItemRect(bar->FindTab(first)).center(), first },
        { bar->GetItemRect(bar->FindTab(last)).center(), last },
    };
    QDragEnterEvent enter(steps[0].point, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data,
        Qt::LeftButton, {});
    QCoreApplication::sendEvent(bar, &enter);
    for (const auto& step : steps) {
        QDragMoveEvent move(step.point, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data,
            Qt::LeftButton, {});
        // Accepted beforehand, so the bar has to refuse the move itself; an event it merely
        // ignored would stay accepted and fail the check.
        move.setAccepted(true);
        QCoreApplication::sendEvent(bar, &move);
        Settle();
        EXPECT_FALSE(move.isAccepted());
        EXPECT_EQ(move.dropAction(), Qt::IgnoreAction);
        EXPECT_EQ(area->currentSubWindow(), step.active);
    }

    // Dropped on a tab, where the bar did react to the drag, to show that reacting does not mean
    // taking the file.
    QDropEvent drop(QPointF(steps[1].point), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction,
        &data, Qt::LeftButton, {});
    drop.setAccepted(true);
    QCoreApplication::sendEvent(bar, &drop);
    EXPECT_FALSE(drop.isAccepted());
    // Still two windows: the dropped file opened no log.
    EXPECT_EQ(area->subWindowList().size(), 2);
}

TEST_F(MdiFrameTest, HiddenWindowLosesItsTabAndGetsANewOneAtTheEndWhenShownAgain)
{
    QMdiSubWindow* first = OpenLog(LogTitle(1));
    QMdiSubWindow* second = OpenLog(LogTitle(2));

    first->hide();
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->FindTab(first) < 0; }, 5000));
    // With the first tab gone the second moves up to index 0, which is why the window shown again
    // gets index 1 and not its old place.
    EXPECT_EQ(bar->FindTab(second), 0);

    first->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->FindTab(first) >= 0; }, 5000));
    EXPECT_EQ(bar->FindTab(first), 1);
}

TEST_F(MdiFrameTest, OnlyWindowHiddenLosesItsTab)
{
    QMdiSubWindow* only = OpenLog(LogTitle(1));
    only->hide();
    // The last tab has to go as well, even though no visible window is left to take the selection.
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->GetItemCount() == 0; }, 5000));
}

struct NoChildCase
{
    const char* name;
    bool layoutPending;
    bool relaidOut;
};

const NoChildCase kNoChildCases[] = {
    { "nothing pending leaves the layout alone", false, false },
    { "a pending resize lays the frame out", true, true },
};

class NoChildWindowsTest : public MdiFrameTest, public ::testing::WithParamInterface<NoChildCase>
{
};

TEST_P(NoChildWindowsTest, PassChangesNoTabs)
{
    const NoChildCase& c = GetParam();
    const QRect laidOut = area->geometry();
    // Pulls the area 10 pixels in on each side, so a new layout can be told from none: only a
    // layout brings back the old rectangle.
    area->setGeometry(laidOut.adjusted(10, 10, -10, -10));
    // Set after the move above, so that whatever the move itself did to the flag is overwritten
    // and the case starts as its table row says.
    hook.m_bLayoutPending = c.layoutPending;

    bar->SyncTabs();

    EXPECT_EQ(bar->GetItemCount(), 0);
    EXPECT_EQ(bar->GetCurSel(), -1);
    EXPECT_EQ(area->geometry() == laidOut, c.relaidOut);
    // The flag must be clear after the pass in both cases, whether or not it was set before.
    EXPECT_FALSE(hook.m_bLayoutPending);
}

INSTANTIATE_TEST_SUITE_P(Cases, NoChildWindowsTest, ::testing::ValuesIn(kNoChildCases), CaseName());

struct BorderCase
{
    const char* name;
    int height;
    bool clientEmpty;
};

class BorderTest : public ::testing::TestWithParam<BorderCase>
{
};

TEST_P(BorderTest, BarOfTenPixelsOrLessIsAllBorder)
{
    const BorderCase& c = GetParam();
    // Declared before the bar, so the bar is destroyed first. A parent deletes the children it
    // still has, which must not happen to an object on the stack.
    QWidget host;
    CMDITabBar tabBar;
    ASSERT_TRUE(tabBar.Create(&host, 0x50008243));
    // The item has no image, hence -1, and is selected so that a bar with room enough has a tab to
    // paint.
    tabBar.InsertItem(0, QStringLiteral("messages.log"), -1);
    tabBar.SetCurSel(0);
    // The width of 240 fixes the columns sampled below: 120 is the middle and 239 the last one.
    tabBar.setGeometry(0, 0, 240, c.height);

    // grab() paints the widget into a pixmap without showing it on screen.
    const QImage image = tabBar.grab().toImage();
    const QRgb shadow = tabBar.palette().color(QPalette::Dark).rgb();
    const QRgb highlight = tabBar.palette().color(QPalette::Light).rgb();
    const QRgb background = tabBar.palette().color(QPalette::Window).rgb();
    // The frame looks sunken: dark along the top and left, light along the bottom and right. The
    // corners sampled are the two where sides of the same colour meet.
    EXPECT_EQ(image.pixel(0, 0), shadow);
    EXPECT_EQ(image.pixel(0, c.height / 2), shadow);
    EXPECT_EQ(image.pixel(120, 0), shadow);
    EXPECT_EQ(image.pixel(239, c.height - 1), highlight);
    EXPECT_EQ(image.pixel(120, c.height - 1), highlight);
    EXPECT_EQ(image.pixel(239, c.height / 2), highlight);

    // Scans everything inside the one-pixel edge. At height 6 that is rows 1 to 4 and columns 1 to
    // 238, and one pixel of a tab is enough to make it false.
    bool allBackground = true;
    for (int y = 1; y < c.height - 1; ++y) {
        for (int x = 1; x < 239; ++x)
            allBackground = allBackground && image.pixel(x, y) == background;
    }
    EXPECT_EQ(allBackground, c.clientEmpty);
    // Hit testing must agree with the painting: a point level with the middle finds a tab only
    // when the bar has room inside its border.
    EXPECT_EQ(tabBar.HitTest(QPoint(20, c.height / 2)) < 0, c.clientEmpty);
}

// Height 10 is the limit itself, still all border, with 6 below it and 60 well above.
INSTANTIATE_TEST_SUITE_P(Heights, BorderTest,
    ::testing::Values(BorderCase { "height 6", 6, true }, BorderCase { "height 10", 10, true },
        BorderCase { "height 60", 60, false }),
    CaseName());

} // namespace
