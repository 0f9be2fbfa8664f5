/*
 * Starts the application with various command lines and checks what a user would then see:
 * windows, menu, message boxes, recent files and the main window's caption. The table-driven test
 * turns each row into real files and arguments, starts once under a ModalWatcher and compares the
 * outcome with the row. The later tests each follow one log through opening, retitling, maximising
 * or closing. Closing needs a Settle before the checks, because windows may be deleted through
 * posted events.
 */
#include "ShellFixture.h"
#include "document/SkimtrailDoc.h"
#include "shell/ChildFrame.h"
#include "view/SkimtrailView.h"

#include <QFileInfo>
#include <QMdiSubWindow>

namespace {

// Arguments after the program's name: "log:NAME" is made as a small log first,
// "missing:NAME" names a file that does not exist, anything else is passed as it is.
struct StartupCase
{
    const char* name;
    std::vector<const char*> arguments;
    int children;
    std::vector<const char*> refused; // files whose message box must name them, in order
    std::vector<const char*> recent; // the recent-file list afterwards, most recent first
};

// GoogleTest finds this by the argument's type and prints the case's name in place of its raw
// bytes.
void PrintTo(const StartupCase& param, std::ostream* out)
{
    *out << param.name;
}

// Refusals do not end the start: MissingThenLog still opens a.log, and the missing file stays out
// of the recent list. TwoLogs expects b.log first because it was opened last, and SameLogTwice
// expects one window and one entry.
const StartupCase g_startupCases[] = {
    { "NoArguments", {}, 0, {}, {} },
    { "OneLog", { "log:a.log" }, 1, {}, { "a.log" } },
    { "MissingFile", { "missing:gone.log" }, 0, { "gone.log" }, {} },
    { "PrintRequest", { "-p", "log:a.log" }, 0, {}, {} },
    { "PrintToRequest", { "-pt", "log:a.log", "printer", "driver", "port" }, 0, {}, {} },
    { "DataExchangeRequest", { "-dde" }, 0, {}, {} },
    { "RegistrationWithFile", { "-Regserver", "log:a.log" }, 0, {}, {} },
    { "UnregistrationWithFile", { "-unregister", "log:a.log" }, 0, {}, {} },
    { "UnknownFlagIsPassedOver", { "-nologo", "log:a.log" }, 1, {}, { "a.log" } },
    { "TwoLogs", { "log:a.log", "log:b.log" }, 2, {}, { "b.log", "a.log" } },
    { "MissingThenLog", { "missing:gone.log", "log:a.log" }, 1, { "gone.log" }, { "a.log" } },
    { "DirectoryThenLog", { "dir", "log:a.log" }, 1, { "dir" }, { "a.log" } },
    { "SameLogTwice", { "log:a.log", "log:a.log" }, 1, {}, { "a.log" } },
    { "DashDashBeforeDashName", { "--", "log:-odd.log" }, 1, {}, { "-odd.log" } },
};

class StartupTest : public ShellTest, public ::testing::WithParamInterface<StartupCase>
{
};

TEST_P(StartupTest, OpensWhatTheCommandLineAsksAndReportsWhatFails)
{
    const StartupCase& param = GetParam();
    QDir(folder.path()).mkdir(QStringLiteral("dir"));
    QStringList arguments;
    // "log:a.log" loses its first four characters and becomes the full path of a new file. The
    // bare word "dir" is replaced too, by the full path of the folder made above.
    for (const char* argument : param.arguments) {
        const QString text = QString::fromUtf8(argument);
        if (text.startsWith(QLatin1String("log:")))
            arguments.append(MakeLog(text.mid(4)));
        else if (text.startsWith(QLatin1String("missing:")))
            arguments.append(Missing(text.mid(8)));
        else if (text == QLatin1String("dir"))
            arguments.append(folder.filePath(text));
        else
            arguments.append(text);
    }

    // Has to be alive before Start: a message box opens during the start and would wait for a
    // user, while the watcher records and rejects it.
    const ModalWatcher watcher;
    Start(arguments);

    EXPECT_TRUE(Frame().isVisible());
    EXPECT_EQ(ChildCount(), param.children);
    EXPECT_EQ(Frame().CurrentMenuId(), param.children > 0 ? 129 : 128);
    // Stops the test when the counts differ, since the loop below indexes both lists.
    ASSERT_EQ(watcher.Seen().size(), param.refused.size());
    for (std::size_t index = 0; index < param.refused.size(); ++index) {
        const SeenDialog& seen = watcher.Seen()[index];
        const QString path = folder.filePath(QString::fromUtf8(param.refused[index]));
        EXPECT_EQ(seen.ClassName, QStringLiteral("QMessageBox"));
        EXPECT_EQ(seen.Title, QStringLiteral("Skimtrail"));
        // The file by name, and a reason after it.
        EXPECT_TRUE(seen.Text.contains(path)) << seen.Text.toStdString();
        // The path alone would pass the check above, so the text must also be more than ten
        // characters longer than it.
        EXPECT_GT(seen.Text.size(), path.size() + 10) << seen.Text.toStdString();
    }
    QStringList recent;
    for (const char* name : param.recent)
        recent.append(folder.filePath(QString::fromUtf8(name)));
    EXPECT_EQ(app->GetRecentFileList().Files(), recent);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, StartupTest, ::testing::ValuesIn(g_startupCases), CaseName());

TEST_F(ShellTest, AStartedLogShowsTheWholeFileUnderItsFullPath)
{
    const QByteArray text = "alpha\nbeta\ngamma without end";
    const QString path = MakeLog(QStringLiteral("whole.log"), text);
    // Named relative to the working folder, as a user types it.
    const QString previous = QDir::currentPath();
    // The working folder belongs to the whole process, so it is changed for the start alone. A
    // failed ASSERT inside Start leaves just Start, and the old folder is still put back.
    QDir::setCurrent(folder.path());
    Start({ QStringLiteral("whole.log") });
    QDir::setCurrent(previous);

    ASSERT_EQ(ChildCount(), 1);
    const auto* child = qobject_cast<CChildFrame*>(Frame().MDIClient()->subWindowList().first());
    ASSERT_NE(child, nullptr);
    const CSkimtrailDoc& document = *child->GetActiveDocument();
    EXPECT_EQ(document.FilePath, path);
    EXPECT_EQ(document.BytesRead, text.size());
    // The text has two line ends and a last line without one, which counts as a line too: 2 + 1 =
    // 3.
    EXPECT_EQ(document.Store.LineCount, 3);
    EXPECT_TRUE(child->windowTitle().startsWith(path)) << child->windowTitle().toStdString();
    // The view sits in the window's search area, with the search bar and the filtered pane.
    EXPECT_TRUE(child->widget()->isAncestorOf(child->GetActiveView()));
}

TEST_F(ShellTest, TheCaptionKeepsTheVersionUntilADocumentTitleArrives)
{
    Start({});
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("Skimtrail V1.0.0.1"));

    CSkimtrailDoc* document = app->OpenDocumentFile(MakeLog(QStringLiteral("a.log")));
    ASSERT_NE(document, nullptr);
    Settle();
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("Skimtrail - ") + document->GetTitle());

    document->SetTitle(QStringLiteral("a new title"));
    // No Settle in between: the caption has to change within the SetTitle call itself.
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("Skimtrail - a new title"));

    Frame().MDIGetActive()->close();
    Settle();
    // With the last log closed the caption is the bare name; the version shown at the start does
    // not come back.
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("Skimtrail"));
}

// Qt by itself adds a maximised subwindow's title to the main window's caption in brackets. The
// application's own form has to win while maximised and after restoring.
TEST_F(ShellTest, AMaximisedLogKeepsTheCaptionInTheSameForm)
{
    Start({ MakeLog(QStringLiteral("a.log")) });
    CChildFrame* child = Frame().MDIGetActive();
    ASSERT_NE(child, nullptr);
    CSkimtrailDoc& document = *child->GetActiveDocument();
    // The rows depend on their order: the second does nothing and relies on the window still being
    // maximised from the first. Each sets a new title, so a caption left from the row before
    // cannot pass.
    const struct
    {
        const char* step;
        std::function<void()> run;
        const char* title;
    } steps[] = {
        { "maximised", [&] { child->showMaximized(); }, "first" },
        { "retitled while maximised", [] {}, "second" },
        { "restored", [&] { child->showNormal(); }, "third" },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        step.run();
        document.SetTitle(QString::fromLatin1(step.title));
        Settle();
        EXPECT_EQ(
            Frame().windowTitle(), QStringLiteral("Skimtrail - ") + QLatin1String(step.title));
    }
}

TEST_F(ShellTest, ClosingALogWindowDestroysItsViewAndDocument)
{
    Start({ MakeLog(QStringLiteral("a.log")) });
    ASSERT_EQ(ChildCount(), 1);
    CChildFrame* child = Frame().MDIGetActive();
    ASSERT_NE(child, nullptr);
    // A QPointer turns null when its object is destroyed, so it can be asked after the close, when
    // a plain pointer would dangle.
    const QPointer<QObject> view = child->GetActiveView();
    const QPointer<QObject> document = child->GetActiveDocument();

    EXPECT_TRUE(Frame().ExecuteCommand(57602));
    // Runs the deferred deletions, without which the view and document could still exist at the
    // checks below.
    Settle();
    EXPECT_EQ(ChildCount(), 0);
    EXPECT_TRUE(view.isNull());
    EXPECT_TRUE(document.isNull());
    EXPECT_EQ(Frame().CurrentMenuId(), 128);
}

} // namespace
