/*
 * Opens logs and runs commands on another host through the real application, with an ssh server
 * that each test starts on this machine in the part of that host. The fixture points HOME at a
 * folder whose .ssh links to the server's client files, which has to happen before the application
 * starts. The tests write files straight into the server's root, open them by command line or
 * dialog, and run the event loop until the window shows the expected state. Remote reading goes on
 * after Start returns, so text is waited for, not compared at once.
 */
#include "ShellFixture.h"
#include "SshServer.h"
#include "document/SkimtrailDoc.h"
#include "resources/ResourceIds.h"
#include "shell/ChildFrame.h"
#include "shell/LastSession.h"
#include "support/CaseName.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>

#include <fstream>

namespace {

// Logs on another host, opened as the user opens them, through a server of the test's own;
// the user's ssh folder is the one made for the server.
class RemoteLogTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        std::string why;
        ASSERT_TRUE(server.Start(why)) << "the test's own sshd cannot start: " << why;
        ASSERT_TRUE(server.TrustHostKey(why)) << why;
        // Kept before HOME is replaced, because TearDown puts it back for the tests that follow in
        // the same process.
        m_home = qgetenv("HOME");
        ASSERT_TRUE(QFile::link(
            QString::fromStdString(server.ClientDir()), home.filePath(QStringLiteral(".ssh"))));
        qputenv("HOME", home.path().toLocal8Bit());
    }
    void TearDown() override
    {
        // The application goes first, so that it is destroyed while HOME still names the test's
        // folder.
        ShellTest::TearDown();
        qputenv("HOME", m_home);
    }

    QString RemoteName(const char* file) const
    {
        // The root follows the port with no separator, so it has to begin with a slash: port 2222,
        // root /tmp/r and app.log give a name ending in :2222/tmp/r/app.log.
        return QStringLiteral("sftp://%1@127.0.0.1:%2%3/%4")
            .arg(QString::fromStdString(CSshServer::UserName()))
            .arg(server.Port())
            .arg(QString::fromStdString(server.Root()), QString::fromLatin1(file));
    }
    void Append(const char* file, const char* text) const
    {
        // Append mode creates the file when it is not there yet, and the temporary stream closes
        // at the end of the statement, so the text is written out before this returns.
        std::ofstream(server.Root() + '/' + file, std::ios::app) << text;
    }
    CSkimtrailDoc* Only() const
    {
        const QList<QMdiSubWindow*> windows = Frame().MDIClient()->subWindowList();
        return windows.size() == 1 ? qobject_cast<CChildFrame*>(windows[0])->GetActiveDocument()
                                   : nullptr;
    }
    // Runs the event loop until done holds, up to a limit far above what it needs.
    template <class Done> static bool Until(Done done)
    {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Asked once more after the loop, so a condition met in the last round still counts.
        return done();
    }
    static std::string TextOf(const CSkimtrailDoc& doc)
    {
        return std::string(doc.Store.TextRange(0, doc.Store.TextSize()));
    }

    // Names the test's server "testhost" in the user's ssh config, as a real host is named.
    void NameHost() const
    {
        // This folder is what .ssh in the test's HOME links to. A command gives just the host, so
        // address, port and user come from here; call this before the command starts.
        std::ofstream(server.ClientDir() + "/config")
            << "Host testhost\n  HostName 127.0.0.1\n  Port " << server.Port() << "\n  User "
            << CSshServer::UserName() << '\n';
    }

    CSshServer server;
    QTemporaryDir home;

private:
    QByteArray m_home;
};

TEST_F(RemoteLogTest, ARemoteLogFollowsAndIsKeptInRecentFilesAndTheSession)
{
    Append("app.log", "first\n");
    const QString name = RemoteName("app.log");
    Start({ name });
    CSkimtrailDoc* doc = Only();
    ASSERT_NE(doc, nullptr);
    // The first read has to be over before more is appended; otherwise the second line could
    // arrive with it and following would go untested.
    ASSERT_TRUE(Until([&] { return !doc->IsReading(); }));
    EXPECT_EQ(doc->FilePath, name);
    Append("app.log", "second\n");
    ASSERT_TRUE(Until([&] { return TextOf(*doc) == "first\nsecond\n"; })) << TextOf(*doc);
    EXPECT_TRUE(doc->GetTitle().startsWith(name + QStringLiteral(", Last Modified:")))
        << doc->GetTitle().toStdString();

    ASSERT_FALSE(app->GetRecentFileList().Files().isEmpty());
    EXPECT_EQ(app->GetRecentFileList().Files().first(), name);
    // Opening the same name again finds the open log.
    EXPECT_EQ(app->OpenDocumentFile(name), doc);
    EXPECT_EQ(ChildCount(), 1);
    Frame().close();
    Settle();
    EXPECT_EQ(CLastSession::Read().Files, QStringList { name });
}

TEST_F(RemoteLogTest, OpenRemoteAsksForHostUserPortAndPathAndOpensThatLog)
{
    Append("app.log", "from the dialog\n");
    Start({});
    bool okWasGreyed = false;
    // The watcher has to exist before the command runs: its timer fires while the dialog is open
    // and fills the fields from there.
    const ModalWatcher watcher([&](QDialog& dialog) {
        auto field = [&](const char* name) {
            return dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
        };
        auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("IDOK"));
        auto* port = dialog.findChild<QSpinBox*>(QStringLiteral("IDC_REMOTE_PORT"));
        ASSERT_TRUE(ok && port && field("IDC_REMOTE_HOST") && field("IDC_REMOTE_USER")
            && field("IDC_REMOTE_PATH"));
        okWasGreyed = !ok->isEnabled();
        field("IDC_REMOTE_HOST")->setText(QStringLiteral("127.0.0.1"));
        field("IDC_REMOTE_USER")->setText(QString::fromStdString(CSshServer::UserName()));
        port->setValue(server.Port());
        field("IDC_REMOTE_PATH")->setText(QString::fromStdString(server.Root() + "/app.log"));
        ASSERT_TRUE(ok->isEnabled());
        ok->click();
    });
    EXPECT_TRUE(Frame().ExecuteCommand(ID_FILE_OPEN_REMOTE));
    EXPECT_TRUE(okWasGreyed) << "OK waits for a host and a path";
    CSkimtrailDoc* doc = Only();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(Until([&] { return TextOf(*doc) == "from the dialog\n"; }));
    EXPECT_EQ(doc->FilePath, RemoteName("app.log"));
}

TEST_F(RemoteLogTest, AHostThatDoesNotAnswerLeavesTheWindowWorking)
{
    CSilentHost silent;
    const QString name
        = QStringLiteral("sftp://nobody@127.0.0.1:%1/var/log/syslog").arg(silent.Port());
    Start({ name });
    CSkimtrailDoc* doc = Only();
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->IsReading());
    // The event loop runs on while the host keeps silent.
    bool ticked = false;
    QTimer::singleShot(50, [&] { ticked = true; });
    ASSERT_TRUE(Until([&] { return ticked; }));
    EXPECT_TRUE(doc->IsReading());
    // Closing it does not wait for the connect to give up (it would after ten seconds).
    QElapsedTimer closing;
    // Started after the wait above, so it times the close alone. The limit of five seconds is half
    // of the connect's ten, which tells a close that waits from one that does not.
    closing.start();
    Frame().MDIClient()->closeAllSubWindows();
    Settle();
    EXPECT_EQ(ChildCount(), 0);
    EXPECT_LT(closing.elapsed(), 5000);
}

TEST_F(RemoteLogTest, ARemotePathThatDoesNotExistIsRefusedNamingIt)
{
    const QString name = RemoteName("missing.log");
    ModalWatcher watcher([](QDialog& dialog) { dialog.accept(); });
    Start({ name });
    // The window can exist before the refusal arrives, so both its going and the message are
    // waited for.
    ASSERT_TRUE(Until([&] { return ChildCount() == 0 && !watcher.Seen().empty(); }));
    EXPECT_TRUE(watcher.Seen()[0].Text.contains(name)) << watcher.Seen()[0].Text.toStdString();
    EXPECT_TRUE(watcher.Seen()[0].Text.contains(QStringLiteral("no such file")));
}

TEST_F(RemoteLogTest, ACommandForAHostRunsThereAndSaysHowItEnded)
{
    NameHost();
    // The server sets SSH_CONNECTION to four words, which with "on" makes five; with the variable
    // unset the count would be 1. The exit status 5 is a separate value, looked for in the title.
    Start({ QStringLiteral("--command=testhost:echo on $SSH_CONNECTION | wc -w; exit 5") });
    CSkimtrailDoc* doc = Only();
    ASSERT_NE(doc, nullptr);
    auto* child = qobject_cast<CChildFrame*>(Frame().MDIClient()->subWindowList()[0]);
    ASSERT_TRUE(Until([&] {
        return child->windowTitle().contains(QStringLiteral("(ended, status 5)"));
    })) << child->windowTitle().toStdString()
        << " / " << doc->OpenError.toStdString();
    EXPECT_EQ(TextOf(*doc), "5\n") << "run here, not on the host";
}

struct DialogCommandCase
{
    const char* name;
    const char* host;
    const char* command;
    const char* text; // what the log holds once the command ended
};

class RemoteCommandDialogTest : public RemoteLogTest,
                                public ::testing::WithParamInterface<DialogCommandCase>
{
};

TEST_P(RemoteCommandDialogTest, FileOpenCommandRunsItWhereTheHostFieldSays)
{
    const DialogCommandCase& c = GetParam();
    NameHost();
    Start({});
    const ModalWatcher watcher([&](QDialog& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("IDC_COMMAND_HOST"))
            ->setText(QString::fromUtf8(c.host));
        dialog.findChild<QLineEdit*>(QStringLiteral("IDC_COMMAND_LINE"))
            ->setText(QString::fromUtf8(c.command));
        dialog.accept();
    });
    EXPECT_TRUE(Frame().ExecuteCommand(ID_FILE_OPEN_COMMAND));
    // The text can be complete before the command has ended, so CanRestart is asked as well. Only
    // comes first in each round because it may be null.
    ASSERT_TRUE(Until([&] { return Only() && Only()->CanRestart() && TextOf(*Only()) == c.text; }))
        << (Only() ? TextOf(*Only()) : "no log");
}

// The first command has a colon of its own, which must stay in it when the host field is filled;
// its 4 is the word count of SSH_CONNECTION. In the second, echo:x is not a command, its error
// goes to /dev/null, and the shell goes on to print "here".
const DialogCommandCase DIALOG_COMMAND_CASES[] = {
    { "on_the_host", "testhost", "printf 'a:b\\n'; echo $SSH_CONNECTION | wc -w", "a:b\n4\n" },
    // With no host, a command that looks like "host:command" still runs here.
    { "here_though_it_looks_remote", "", "echo:x 2>/dev/null; echo here", "here\n" },
};

INSTANTIATE_TEST_SUITE_P(
    Hosts, RemoteCommandDialogTest, ::testing::ValuesIn(DIALOG_COMMAND_CASES), CaseName());

} // namespace
