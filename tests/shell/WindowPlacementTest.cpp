/*
 * Puts the main window and its log windows in some state, closes the program, starts it again with
 * the same logs and compares what came back. StartWith and Restart carry the tests through that
 * cycle, and ExpectTiled measures a tiling by the area it covers. The fitting of one window into
 * the area is also tested by itself, on plain rectangles.
 */
#include "ShellFixture.h"
#include "document/SkimtrailDoc.h"
#include "shell/ChildArrangement.h"
#include "shell/ChildPlacement.h"

#include <QMdiSubWindow>

namespace {

class WindowPlacementTest : public ShellTest
{
protected:
    // The paths are returned so that a test can give the same logs to the first start and to each
    // restart.
    QStringList MakeLogs(int count)
    {
        QStringList paths;
        for (int n = 1; n <= count; ++n)
            paths.append(MakeLog(QStringLiteral("log%1.log").arg(n)));
        return paths;
    }

    void StartWith(const QStringList& paths)
    {
        ASSERT_NO_FATAL_FAILURE(Start(QStringList { QStringLiteral("--new-window") } + paths));
        ASSERT_EQ(ChildCount(), paths.size());
    }

    // Closes the program as the user does, and starts it again with the same logs.
    void Restart(const QStringList& paths)
    {
        // The frame closes while the program still stands, so its closing is handled in full
        // before the program goes. Windows taken from the old frame are gone after this: ask
        // Frame() for them again.
        Frame().close();
        app.reset();
        Settle();
        ASSERT_NO_FATAL_FAILURE(StartWith(paths));
    }

    QList<QMdiSubWindow*> Windows() const { return Frame().MDIClient()->subWindowList(); }
    // Log windows are children of the viewport, so their geometry can be compared with this
    // rectangle directly.
    QRect Viewport() const { return Frame().MDIClient()->viewport()->rect(); }

    // Every window lies inside the document area, and together they fill it.
    void ExpectTiled() const
    {
        // The union of all the windows. If it equals the viewport there is no gap; places covered
        // twice count once.
        QRegion covered;
        for (const QMdiSubWindow* window : Windows()) {
            // A single maximised window would fill the area alone and pass for a tiling below.
            EXPECT_FALSE(window->isMaximized());
            EXPECT_TRUE(Viewport().contains(window->geometry()))
                << window->windowTitle().toStdString();
            covered += window->geometry();
        }
        EXPECT_EQ(covered, QRegion(Viewport()));
    }
};

TEST_F(WindowPlacementTest, TheMainWindowComesBackWhereItWasAndAsLarge)
{
    const QStringList logs = MakeLogs(1);
    ASSERT_NO_FATAL_FAILURE(StartWith(logs));
    const QRect place(60, 70, 820, 540);
    Frame().setGeometry(place);
    Settle();
    ASSERT_NO_FATAL_FAILURE(Restart(logs));
    EXPECT_EQ(Frame().geometry(), place);
    EXPECT_FALSE(Frame().isMaximized());

    // The second round goes from a plain window to a maximised one, so the state must be written
    // anew and not just kept.
    Frame().showMaximized();
    Settle();
    ASSERT_NO_FATAL_FAILURE(Restart(logs));
    EXPECT_TRUE(Frame().isMaximized());
}

TEST_F(WindowPlacementTest, MaximisedLogsComeBackMaximised)
{
    const QStringList logs = MakeLogs(2);
    ASSERT_NO_FATAL_FAILURE(StartWith(logs));
    Frame().MDIGetActive()->showMaximized();
    Settle();
    ASSERT_NO_FATAL_FAILURE(Restart(logs));
    ASSERT_NE(Frame().MDIGetActive(), nullptr);
    EXPECT_TRUE(Frame().MDIGetActive()->isMaximized());

    // And back: a maximised state remembered from the last round must not outlive the change.
    Frame().MDIGetActive()->showNormal();
    Settle();
    ASSERT_NO_FATAL_FAILURE(Restart(logs));
    EXPECT_FALSE(Frame().MDIGetActive()->isMaximized());
}

TEST_F(WindowPlacementTest, TiledLogsComeBackTiledAndStayTiledAsTheWindowChangesSize)
{
    // Five logs cannot be shared out evenly over two or more rows, so the tiles have to differ to
    // fill the area.
    const QStringList logs = MakeLogs(5);
    ASSERT_NO_FATAL_FAILURE(StartWith(logs));
    Frame().Arrangement().Tile();
    Settle();
    ExpectTiled();
    ASSERT_NO_FATAL_FAILURE(Restart(logs));
    ExpectTiled();
    // From the first size to the second the area grows both ways, so the tiles must spread out
    // again and not only shrink.
    for (const QSize& size : { QSize(700, 500), QSize(1100, 800) }) {
        SCOPED_TRACE(size.width());
        Frame().resize(size);
        Settle();
        ExpectTiled();
    }

    // Cascading ends the tiling: the next resize leaves the windows where they are.
    Frame().Arrangement().Cascade();
    ASSERT_NO_FATAL_FAILURE(Restart(logs));
    EXPECT_FALSE(Frame().Arrangement().IsTiled());
}

// The document area has no scroll bars: a window that the shrinking area would cut off comes
// back inside it.
TEST_F(WindowPlacementTest, AShrinkingMainWindowLeavesNoLogWindowOutOfReach)
{
    ASSERT_NO_FATAL_FAILURE(StartWith(MakeLogs(2)));
    Frame().resize(1000, 800);
    Settle();
    QMdiSubWindow* window = Windows().last();
    // Reaches to 920 across and 620 down, beyond a main window of 700 by 560. It must move, but
    // 420 by 320 still fits, so its size has to stay.
    window->setGeometry(500, 300, 420, 320);
    Frame().resize(700, 560);
    Settle();
    for (const QMdiSubWindow* each : Windows())
        EXPECT_TRUE(Viewport().contains(each->geometry())) << each->windowTitle().toStdString();
    EXPECT_EQ(window->size(), QSize(420, 320));
}

TEST(FittedChildGeometry, MovesAWindowBackInAndShrinksItOnlyWhenItMust)
{
    const QSize area(600, 400);
    // A window that sticks out moves by just as much: 500 + 200 is 100 past the width of 600, so x
    // becomes 400; 350 + 100 is 50 past the height of 400, so y becomes 300. Only the window of
    // 900 by 500 is cut, to the area itself.
    const struct
    {
        const char* name;
        QRect window;
        QRect fitted;
    } cases[] = {
        { "inside", QRect(10, 20, 200, 100), QRect(10, 20, 200, 100) },
        { "out at the right and bottom", QRect(500, 350, 200, 100), QRect(400, 300, 200, 100) },
        { "out at the left and top", QRect(-50, -20, 200, 100), QRect(0, 0, 200, 100) },
        { "larger than the area", QRect(30, 30, 900, 500), QRect(0, 0, 600, 400) },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FittedChildGeometry(c.window, area), c.fitted) << c.name;
}

} // namespace
