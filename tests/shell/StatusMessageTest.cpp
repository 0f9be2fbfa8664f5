// A message in the status bar says something about the moment it came: it gives way to the idle
// text at the next command, or after ten seconds.
#include "ShellFixture.h"
#include "resources/ResourceIds.h"
#include "shell/ChildFrame.h"
#include "view/SkimtrailView.h"

#include <QStatusBar>
#include <QTimer>

namespace {

class StatusMessageTest : public ShellTest
{
public:
    QString MessageText() const
    {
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
    std::function<void(StatusMessageTest&, CMainFrame&)> clear;
};

class MessageClearingTest : public StatusMessageTest,
                            public ::testing::WithParamInterface<ClearingCase>
{
};

TEST_P(MessageClearingTest, AMessageGivesWayToTheIdleText)
{
    Start({ MakeLog(QStringLiteral("a.log")) });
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
            QTimer* timer = test.MessageTimer();
            ASSERT_NE(timer, nullptr);
            ASSERT_TRUE(timer->isActive());
            ASSERT_EQ(timer->interval(), 10000);
            QMetaObject::invokeMethod(timer, "timeout");
        } },
};

INSTANTIATE_TEST_SUITE_P(Ways, MessageClearingTest, ::testing::ValuesIn(kClearings), CaseName());

} // namespace
