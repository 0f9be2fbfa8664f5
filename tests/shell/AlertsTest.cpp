/*
 * These tests follow an alert from a line appended to a log to the colour of its tab, the text of
 * its notice and the jump that a click on the notice makes. The fixture saves the alert rule,
 * opens two logs and collects the notices in a vector. Append() writes to a log and has it read at
 * once, so the checks need not wait for a timer.
 */
#include "ShellFixture.h"
#include "document/SkimtrailDoc.h"
#include "logwindow/LogWindow.h"
#include "mditabs/MDIClientHook.h"
#include "mditabs/MDITabBar.h"
#include "settings/HighlightStore.h"
#include "shell/AlertRelay.h"
#include "shell/ChildFrame.h"
#include "view/SkimtrailView.h"

#include <QMdiSubWindow>

#include <vector>

namespace {

constexpr COLORREF kAlertBack = 0x000000C0; // red, 0x00BBGGRR

// Two logs open, an alert rule for "FATAL", the notices caught instead of shown.
class AlertsTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        HighlightRule fatal { "FATAL" };
        fatal.BackColor = kAlertBack;
        fatal.Alert = true;
        CHighlightNotice::Instance().Save({ fatal });
        // Both logs already hold a matching line, so a first read that alerted would show up in
        // the tests.
        m_paths = { MakeLog(QStringLiteral("quiet.log"), "FATAL before we looked\n"),
            MakeLog(QStringLiteral("app.log"), "FATAL before we looked\n") };
        // The rule has to be saved before this, so that it is in force when the logs are first
        // read.
        Start(m_paths);
        ASSERT_EQ(ChildCount(), 2);
        Frame().Alerts().ShowNoticesWith(
            [this](const Notice& notice) { notices.push_back(notice); });
        Frame().show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    }
    void TearDown() override
    {
        // The rules live in a shared instance that outlasts the test, so an empty set is saved for
        // whatever runs next.
        CHighlightNotice::Instance().Save({});
        ShellTest::TearDown();
    }
    CChildFrame* Child(int n) const
    {
        // The list comes in creation order by default, so n means the same log as in m_paths
        // whichever window is active.
        return qobject_cast<CChildFrame*>(Frame().MDIClient()->subWindowList()[n]);
    }
    void Append(int n, const QByteArray& text)
    {
        QFile file(m_paths[n]);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(text);
        // Closing flushes the text to disk; the read on the next line would otherwise miss it.
        file.close();
        Child(n)->LogWindow()->Clock().Read();
    }
    QColor TabAccent(int n) const
    {
        CMDITabBar* bar = Frame().m_pHook->m_tabBar;
        return bar->GetItemAccent(bar->FindTab(Child(n)));
    }

    QStringList m_paths;
    std::vector<Notice> notices;
};

TEST_F(AlertsTest, TheFirstReadAlertsNobody)
{
    Settle();
    EXPECT_TRUE(notices.empty());
    EXPECT_FALSE(TabAccent(0).isValid());
    EXPECT_FALSE(TabAccent(1).isValid());
}

TEST_F(AlertsTest, AnAlertColoursTheTabOfALogNotLookedAtUntilItIsActivated)
{
    Frame().ActivateChild(Child(1));
    Settle();
    Append(0, "INFO fine\nFATAL disk on fire\n");
    EXPECT_EQ(TabAccent(0), QColor(0xC0, 0, 0));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].Summary, m_paths[0]);
    EXPECT_EQ(notices[0].Body, QStringLiteral("line 3: FATAL disk on fire"));
    // The log looked at takes no colour of its own.
    Append(1, "FATAL here\n");
    EXPECT_FALSE(TabAccent(1).isValid());

    Frame().ActivateChild(Child(0));
    Settle();
    EXPECT_FALSE(TabAccent(0).isValid());
}

TEST_F(AlertsTest, ClickingTheNoticeBringsTheLineUp)
{
    // Enough lines to push the match out of sight when the end of the log is shown, so the click
    // really has to scroll.
    QByteArray many;
    for (int n = 0; n < 300; ++n)
        many += "filler\n";
    Append(0, "FATAL wanted\n" + many);
    ASSERT_EQ(notices.size(), 1u);
    // With the other log in front, the click must switch windows as well as scroll.
    Frame().ActivateChild(Child(1));
    Settle();
    notices[0].OnClick();
    Settle();
    EXPECT_EQ(Frame().MDIGetActive(), Child(0));
    // Lines count from 0 here: 0 is the line from before the start, 1 is the wanted one.
    EXPECT_EQ(Child(0)->GetActiveView()->FirstLineShown(), 1);
}

} // namespace
