/*
 * Types a host and a command into the dialog, then checks whether OK can be pressed and which
 * single command line comes out. The line is compared only when OK is enabled.
 */
#include "source/OpenCommandDlg.h"

#include "support/CaseName.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

struct DialogCase
{
    const char* name;
    const char* host;
    const char* command;
    bool ok; // whether OK can be pressed
    const char* line; // what it opens, when it can
};

class OpenCommandDlgTest : public ::testing::TestWithParam<DialogCase>
{
};

TEST_P(OpenCommandDlgTest, GivesTheCommandLineForTheHostTyped)
{
    const DialogCase& c = GetParam();
    dlgOpenCommand dialog;
    // The fields are found by their object names, so renaming one in the dialog leaves a null
    // pointer here.
    dialog.findChild<QLineEdit*>(QStringLiteral("IDC_COMMAND_HOST"))
        ->setText(QString::fromUtf8(c.host));
    dialog.findChild<QLineEdit*>(QStringLiteral("IDC_COMMAND_LINE"))
        ->setText(QString::fromUtf8(c.command));
    const QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    EXPECT_EQ(ok->isEnabled(), c.ok);
    if (c.ok) {
        EXPECT_EQ(dialog.Command().toStdString(), c.line);
    }
}

// Spaces around the host are dropped, but one inside it or a slash blocks OK, as does a command of
// spaces only. With no host, "web1:x" gets a leading space, so that it is not read as command x on
// host web1.
const DialogCase DIALOG_CASES[] = {
    { "here", "", "tail -f app.log", true, "tail -f app.log" },
    { "on_a_host", " ops@web1 ", "journalctl -f", true, "ops@web1:journalctl -f" },
    { "here_though_it_looks_like_a_host", "", "web1:x", true, " web1:x" },
    { "host_with_a_space", "web 1", "ls", false, "" },
    { "host_with_a_path", "web1/x", "ls", false, "" },
    { "no_command", "web1", "  ", false, "" },
};

INSTANTIATE_TEST_SUITE_P(Fields, OpenCommandDlgTest, ::testing::ValuesIn(DIALOG_CASES), CaseName());

} // namespace
