/*
 * These tests run real shell commands as logs, one named on the command line and one typed into
 * the open-command dialog. Output and exit arrive from another process, so the checks wait up to
 * five seconds for a state instead of expecting it at once. Both go on to a second run of the
 * command, which adds its output to the same document.
 */
#include "ShellFixture.h"
#include "document/SkimtrailDoc.h"
#include "resources/ResourceIds.h"
#include "shell/ChildFrame.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

class CommandLogTest : public ShellTest
{
protected:
    static QString Text(const CSkimtrailDoc& document)
    {
        const CTextStore& store = document.Store;
        return QString::fromUtf8(store.TextRange(0, store.TextSize()));
    }
};

TEST_F(CommandLogTest, ACommandOnTheCommandLineIsFollowedAndRunsAgainWhenAsked)
{
    Start({ QStringLiteral("--command=echo one; exit 4") });
    CChildFrame* child = OnlyChild();
    ASSERT_NE(child, nullptr);
    CSkimtrailDoc& document = *child->GetActiveDocument();
    // Waiting for the end first makes the exact comparison of the text below possible, as no more
    // output is to come.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return child->windowTitle().contains(QStringLiteral("(ended, status 4)")); }, 5000))
        << child->windowTitle().toStdString();
    EXPECT_TRUE(child->windowTitle().startsWith(QStringLiteral("$ echo one; exit 4")))
        << child->windowTitle().toStdString();
    EXPECT_EQ(Text(document), QStringLiteral("one\n"));

    ASSERT_TRUE(document.CanRestart());
    EXPECT_TRUE(Frame().ExecuteCommand(ID_FILE_RESTART));
    // The second run does not clear the text: one start-over is noted, and "one" ends up in the
    // store twice.
    EXPECT_TRUE(QTest::qWaitFor([&] { return document.StartOverLines.size() == 1; }, 5000));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return Text(document).count(QStringLiteral("one")) == 2; }, 5000))
        << Text(document).toStdString();
    // What only this start ran is neither a recent file nor part of the session.
    EXPECT_TRUE(app->GetRecentFileList().Files().isEmpty());
}

TEST_F(CommandLogTest, FileOpenCommandRunsWhatTheDialogNames)
{
    Start({});
    // Has to exist before the command runs, because ExecuteCommand() does not return until the
    // dialog is closed.
    const ModalWatcher watcher([](QDialog& dialog) {
        auto* line = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_COMMAND_LINE"));
        ASSERT_NE(line, nullptr);
        // The doubled backslashes leave \n for the shell's printf, which turns each into a line
        // break.
        line->setText(QStringLiteral("printf 'a\\nb\\n'"));
        dialog.findChild<QCheckBox*>(QStringLiteral("IDC_COMMAND_RESTART"))->setChecked(true);
        dialog.accept();
    });
    EXPECT_TRUE(Frame().ExecuteCommand(ID_FILE_OPEN_COMMAND));
    Settle();
    CChildFrame* child = OnlyChild();
    ASSERT_NE(child, nullptr);
    CSkimtrailDoc& document = *child->GetActiveDocument();
    // Asked to, it runs again by itself once it ended.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !document.StartOverLines.empty(); }, 5000));
    // Only the beginning is compared, since by now a further run may have added its output.
    EXPECT_TRUE(Text(document).startsWith(QStringLiteral("a\nb\n")))
        << Text(document).toStdString();
}

} // namespace
