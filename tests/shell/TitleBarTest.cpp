#include "ShellFixture.h"
#include "document/SkimtrailDoc.h"
#include "logwindow/LogWindow.h"
#include "logwindow/SecondClock.h"
#include "mditabs/MDIClientHook.h"
#include "mditabs/MDITabBar.h"

#include <QMdiSubWindow>

namespace {

// Captions change every second; a title bar that nobody can see draws its new one only when
// it shows again, while the title itself, the tab and the main window keep up at once.
class TitleBarTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(Start({ QStringLiteral("--new-window"),
            MakeLog(QStringLiteral("under.log")), MakeLog(QStringLiteral("over.log")) }));
        const QList<QMdiSubWindow*> windows
            = Frame().MDIClient()->subWindowList(QMdiArea::CreationOrder);
        ASSERT_EQ(windows.size(), 2);
        under = qobject_cast<CChildFrame*>(windows[0]);
        over = qobject_cast<CChildFrame*>(windows[1]);
        ASSERT_TRUE(under && over);
        ASSERT_EQ(Frame().MDIGetActive(), over);
    }

    static void Retitle(CChildFrame* child, const QString& title)
    {
        child->GetActiveDocument()->SetTitle(title);
        Settle();
    }

    CChildFrame* under = nullptr;
    CChildFrame* over = nullptr;
};

TEST_F(TitleBarTest, ACoveredTitleBarDrawsItsCaptionWhenItShowsAgain)
{
    over->setGeometry(under->geometry());
    Settle();
    EXPECT_FALSE(under->IsCaptionInSight());
    EXPECT_TRUE(over->IsCaptionInSight());

    const QString title = QStringLiteral("/var/log/under.log, Last Modified: 3 Seconds ago");
    Retitle(under, title);
    EXPECT_TRUE(under->IsTitleBehind());
    // The second's caption may have come since, on a slow machine: it is a new title as well.
    EXPECT_TRUE(under->windowTitle() == title
        || under->windowTitle().contains(QStringLiteral("under.log, Last Modified:")));
    const CMDITabBar* bar = Frame().m_pHook->m_tabBar;
    // The tab catches up at once, or with the other tabs that changed just before.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return bar->GetItemTip(bar->FindTab(under)) == under->windowTitle(); }, 2000));

    Retitle(over, QStringLiteral("/var/log/over.log, Last Modified: 3 Seconds ago"));
    EXPECT_FALSE(over->IsTitleBehind());

    Frame().ActivateChild(under);
    Settle();
    EXPECT_TRUE(under->IsCaptionInSight());
    EXPECT_FALSE(under->IsTitleBehind());
}

TEST_F(TitleBarTest, ATitleBarInPartOutOfSightStillDrawsAtOnce)
{
    over->setGeometry(under->geometry().translated(0, under->contentsMargins().top() / 2));
    Settle();
    EXPECT_TRUE(under->IsCaptionInSight());
    Retitle(under, QStringLiteral("/var/log/under.log, Last Modified: 4 Seconds ago"));
    EXPECT_FALSE(under->IsTitleBehind());
}

// The buttons at the end of a title bar may show while the caption's place does not.
TEST_F(TitleBarTest, ATitleBarShowingOnlyItsButtonsDrawsNoCaption)
{
    const QRect place = under->geometry();
    over->setGeometry(place.adjusted(0, 0, -30, 0));
    Settle();
    EXPECT_FALSE(under->IsCaptionInSight());
    Retitle(under, QStringLiteral("/var/log/under.log, Last Modified: 6 Seconds ago"));
    EXPECT_TRUE(under->IsTitleBehind());
}

// Windows cascaded over each other leave a strip of each title bar in sight at its end; the
// caption is drawn in the middle, so a new one changes nothing there.
TEST_F(TitleBarTest, ATitleBarShowingOnlyTheEndOfItsCaptionPlaceDrawsNoCaption)
{
    // Only the test's captions, so that the one drawn last is known.
    QObject::disconnect(CSecondClock::Shared().get(), nullptr, under->LogWindow(), nullptr);
    const QRect place = under->geometry();
    ASSERT_GT(place.width(), 300);
    // Where the strip holds part of the caption, it is drawn.
    over->setGeometry(place.adjusted(0, 0, -place.width() * 2 / 3, 0));
    Settle();
    EXPECT_TRUE(under->IsCaptionInSight());
    Retitle(under, QStringLiteral("u.log, 6 Seconds ago"));
    EXPECT_FALSE(under->IsTitleBehind());

    over->setGeometry(place.adjusted(0, 0, -place.width() / 4, 0));
    Settle();
    EXPECT_FALSE(under->IsCaptionInSight());
    Retitle(under, QStringLiteral("u.log, 7 Seconds ago"));
    EXPECT_TRUE(under->IsTitleBehind());

    // A caption as wide as its place would reach the strip: it is drawn.
    Retitle(
        under, QStringLiteral("/var/log/a/long/way/down/under.log, Last Modified: 8 Seconds ago"));
    EXPECT_FALSE(under->IsTitleBehind());
}

TEST_F(TitleBarTest, NoTitleBarIsInSightWhileTheMainWindowIsMinimised)
{
    Frame().showMinimized();
    Settle();
    EXPECT_FALSE(over->IsCaptionInSight());
    Retitle(over, QStringLiteral("/var/log/over.log, Last Modified: 5 Seconds ago"));
    EXPECT_TRUE(over->IsTitleBehind());
    EXPECT_EQ(Frame().windowTitle(),
        QStringLiteral("Skimtrail - /var/log/over.log, Last Modified: 5 Seconds ago"));
}

} // namespace
