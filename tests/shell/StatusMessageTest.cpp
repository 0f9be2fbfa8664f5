// A message in the status bar says something about the moment it came: it gives way to the idle
// text at the next command, or after ten seconds.
#include "ShellFixture.h"
#include "document/SkimtrailDoc.h"
#include "logwindow/LogWindow.h"
#include "resources/ResourceIds.h"
#include "search/FilterStack.h"
#include "shell/ChildFrame.h"
#include "view/SkimtrailView.h"

#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTimer>

namespace {

// Each test starts a real frame and reads its panes as labels found by object name. The view's own
// signal brings the message, so the way from view to status bar is tested as well.
class StatusMessageTest : public ShellTest
{
public:
    QString MessageText() const
    {
        // A missing pane gives a text of its own instead of a crash, and the check for "Text not
        // found" then fails on it.
        const auto* pane
            = Frame().m_wndStatusBar->findChild<QLabel*>(QStringLiteral("ID_SEPARATOR"));
        return pane ? pane->text() : QStringLiteral("<no pane>");
    }
    QTimer* MessageTimer() const
    {
        return Frame().findChild<QTimer*>(QStringLiteral("messageTimeout"));
    }
};

struct ClearingCase
{
    const char* name;
    // Runs between the message's arrival and the last check. It gets the test as well as the
    // frame, since the timer is found through the test.
    std::function<void(StatusMessageTest&, CMainFrame&)> clear;
};

class MessageClearingTest : public StatusMessageTest,
                            public ::testing::WithParamInterface<ClearingCase>
{
};

TEST_P(MessageClearingTest, AMessageGivesWayToTheIdleText)
{
    Start({ MakeLog(QStringLiteral("a.log")) });
    // The idle text is read, not written down here, so the test holds whatever the frame shows
    // when nothing has happened.
    const QString idle = MessageText();
    Q_EMIT Frame().GetActiveView()->StatusMessage(QStringLiteral("Text not found"));
    ASSERT_EQ(MessageText(), QStringLiteral("Text not found"));
    GetParam().clear(*this, Frame());
    Settle();
    EXPECT_EQ(MessageText(), idle);
}

const ClearingCase kClearings[] = {
    { "at the next command",
        [](StatusMessageTest&, CMainFrame& frame) { frame.ExecuteCommand(ID_WINDOW_CASCADE); } },
    { "after ten seconds",
        [](StatusMessageTest& test, CMainFrame&) {
            // The wait itself is skipped: a running timer with an interval of 10,000 ms is proof
            // enough, and its timeout is then set off by name, because QTimer keeps that signal
            // private.
            QTimer* timer = test.MessageTimer();
            ASSERT_NE(timer, nullptr);
            ASSERT_TRUE(timer->isActive());
            ASSERT_EQ(timer->interval(), 10000);
            QMetaObject::invokeMethod(timer, "timeout");
        } },
};

INSTANTIATE_TEST_SUITE_P(Ways, MessageClearingTest, ::testing::ValuesIn(kClearings), CaseName());

// The count of a filtered log stays in a pane of its own, for the active log alone: messages
// come and go beside it.
TEST_F(StatusMessageTest, TheFilterPaneShowsTheActiveLogsCountWhileItIsFiltered)
{
    // Two lines, one of which the rule below hides: hence "1 of 2 lines shown".
    const QString filtered = MakeLog(QStringLiteral("a.log"), "DEBUG one\ntwo\n");
    Start({ filtered, MakeLog(QStringLiteral("b.log")) });
    const auto* pane
        = Frame().m_wndStatusBar->findChild<QLabel*>(QStringLiteral("ID_INDICATOR_FILTER"));
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->isHidden());
    CChildFrame* first = nullptr;
    CChildFrame* second = nullptr;
    // The windows are told apart by their documents' paths, so their order in the list does not
    // matter. Were no path to match, first would stay null and the next assertion would stop the
    // test.
    for (QMdiSubWindow* window : Frame().MDIClient()->subWindowList()) {
        auto* child = qobject_cast<CChildFrame*>(window);
        (child->GetActiveDocument()->FilePath == filtered ? first : second) = child;
    }
    ASSERT_TRUE(first && second);
    Frame().ActivateChild(first);
    first->LogWindow()->Filters().SetRules(
        { { { FilterAction::Hide, "DEBUG", PatternKind::Literal, true, true } }, 0 });
    Settle();
    EXPECT_FALSE(pane->isHidden());
    EXPECT_EQ(pane->text(), QStringLiteral("1 of 2 lines shown"));
    Q_EMIT Frame().GetActiveView()->StatusMessage(QStringLiteral("Text not found"));
    EXPECT_EQ(pane->text(), QStringLiteral("1 of 2 lines shown"));

    // The rules stay with the first log: its count goes while the other is active and comes back
    // unchanged.
    Frame().ActivateChild(second);
    Settle();
    EXPECT_TRUE(pane->isHidden());
    Frame().ActivateChild(first);
    Settle();
    EXPECT_EQ(pane->text(), QStringLiteral("1 of 2 lines shown"));
}

} // namespace
