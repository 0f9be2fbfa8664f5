/*
 * Tests how a second start passes its files to the program already running. The first tests encode
 * and decode requests in memory, checking complete, cut and malformed bytes. The later ones listen
 * on a socket in a temporary folder and hand files over from another thread, then count the log
 * windows. The last checks how the socket's name is chosen.
 */
#include "shell/InstanceChannel.h"

#include "ShellFixture.h"
#include "document/SkimtrailDoc.h"
#include "shell/ChildFrame.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QMdiSubWindow>
#include <QThread>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Reading = CInstanceChannel::Reading;

TEST(InstanceRequest, FilesComeBackAsTheyWereSent)
{
    // The awkward names hold what the request uses as syntax: line breaks, percent signs and the
    // words F and END. The empty list is a valid request too.
    const QStringList cases[] = {
        {},
        { QStringLiteral("/var/log/syslog") },
        { QStringLiteral("/tmp/with space.log"), QStringLiteral("/tmp/new\nline.log"),
            QStringLiteral("/tmp/caf\u00e9 100%.log"), QStringLiteral("/tmp/F END.log") },
        // Files on other hosts are named in full by their remote form.
        { QStringLiteral("anna@web1:/var/log/syslog"),
            QStringLiteral("sftp://anna@web1:2222/var/log/app.log") },
    };
    for (const QStringList& files : cases) {
        SCOPED_TRACE(files.join(QLatin1Char('|')).toStdString());
        const QByteArray request = CInstanceChannel::EncodeRequest(files);
        const CInstanceChannel::Request decoded = CInstanceChannel::DecodeRequest(request);
        EXPECT_EQ(decoded.State, Reading::Complete);
        EXPECT_EQ(decoded.Files, files);
        // Every cut short of the end is still only incomplete.
        for (qsizetype cut = 0; cut < request.size(); ++cut) {
            // The cuts start at 0, so an empty request counts as incomplete as well. A reader can
            // thus decode whatever has arrived so far and wait for more.
            const CInstanceChannel::Request part
                = CInstanceChannel::DecodeRequest(request.left(cut));
            ASSERT_EQ(part.State, Reading::Incomplete) << cut;
        }
    }
}

TEST(InstanceRequest, TheFilterOfTheFilesComesAlong)
{
    FilterRules filters;
    // Unescaped, the first pattern would put END on a line of its own and finish the request
    // early; the second looks like a file line.
    filters.Rules = { { FilterAction::Hide, "DEBUG\nEND", PatternKind::Regex, true, true },
        { FilterAction::ShowOnly, "F /x 100%", PatternKind::Regex, true, true } };
    const QByteArray request
        = CInstanceChannel::EncodeNativeRequest({ QByteArrayLiteral("/var/log/a.log") }, filters);
    const CInstanceChannel::Request decoded = CInstanceChannel::DecodeRequest(request);
    EXPECT_EQ(decoded.State, Reading::Complete);
    EXPECT_EQ(decoded.Files, QStringList { QStringLiteral("/var/log/a.log") });
    EXPECT_EQ(decoded.Filters, filters);
    for (qsizetype cut = 0; cut < request.size(); ++cut)
        ASSERT_EQ(CInstanceChannel::DecodeRequest(request.left(cut)).State, Reading::Incomplete)
            << cut;
}

TEST(InstanceRequest, AnythingElseIsMalformed)
{
    // The last two have no END line, yet must be malformed rather than incomplete, or a reader
    // would go on waiting for them. The too long one exceeds the limit by the 20 bytes in front of
    // its filler.
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        { "other header", QByteArrayLiteral("HELLO\n") },
        { "later version", QByteArrayLiteral("SKIMTRAIL-OPEN 2\nEND\n") },
        { "relative path", QByteArrayLiteral("SKIMTRAIL-OPEN 1\nF a.log\nEND\n") },
        { "empty path", QByteArrayLiteral("SKIMTRAIL-OPEN 1\nF \nEND\n") },
        { "zero byte", QByteArrayLiteral("SKIMTRAIL-OPEN 1\nF /a%00b\nEND\n") },
        { "unknown line", QByteArrayLiteral("SKIMTRAIL-OPEN 1\nX /a\nEND\n") },
        { "damaged filter", QByteArrayLiteral("SKIMTRAIL-OPEN 1\nR %7B%22rul\nEND\n") },
        { "two filters", QByteArrayLiteral("SKIMTRAIL-OPEN 1\nR %7B%7D\nR %7B%7D\nEND\n") },
        { "bytes after the end", QByteArrayLiteral("SKIMTRAIL-OPEN 1\nEND\nF /a\n") },
        { "too long",
            QByteArrayLiteral("SKIMTRAIL-OPEN 1\nF /")
                + QByteArray(CInstanceChannel::MAX_REQUEST_BYTES, 'a') },
        { "too many files",
            QByteArrayLiteral("SKIMTRAIL-OPEN 1\n")
                + QByteArrayLiteral("F /a\n").repeated(CInstanceChannel::MAX_REQUEST_FILES + 1) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CInstanceChannel::Request decoded = CInstanceChannel::DecodeRequest(c.bytes);
        EXPECT_EQ(decoded.State, Reading::Malformed);
        // Paths read before the fault must not come out either, as with the many valid F lines of
        // the last case.
        EXPECT_TRUE(decoded.Files.isEmpty());
    }
}

// Hands files over from a thread of its own, as a second program would, while this thread
// runs the listening program's events; whether they were taken.
bool HandOverFromElsewhere(const QString& serverName, const QStringList& files)
{
    // The thread writes this local by reference, so the function must not return before the thread
    // has ended.
    bool taken = false;
    QThread* thread
        = QThread::create([&] { taken = CInstanceChannel::HandOver(serverName, files, 5000); });
    thread->start();
    // HandOver waits for the other side, which is served by this thread's event loop; called
    // directly from here it would block its own answer. qWaitFor keeps those events running.
    const bool finished = QTest::qWaitFor([thread] { return thread->isFinished(); }, 10000);
    // Also needed when the wait above ran out: deleting a QThread that still runs aborts the
    // program.
    thread->wait();
    delete thread;
    return finished && taken;
}

// Gives every test a socket path in a temporary folder of its own, so that it meets neither
// another test's channel nor a program the user has running.
class InstanceTest : public ShellTest
{
protected:
    QString SocketPath() const { return sockets.filePath(QStringLiteral("instance.socket")); }

    QTemporaryDir sockets;
};

TEST_F(InstanceTest, ALaterStartHandsItsFilesToTheRunningProgram)
{
    Start({ MakeLog(QStringLiteral("first.log")) });
    ASSERT_TRUE(app->ListenForOtherStarts(SocketPath()));
    const QStringList handed { MakeLog(QStringLiteral("a.log")), MakeLog(QStringLiteral("b.log")) };
    const ModalWatcher watcher;
    ASSERT_TRUE(HandOverFromElsewhere(SocketPath(), handed));
    Settle();
    // The first log and the two handed over make three windows, and the last file handed is the
    // active one.
    EXPECT_EQ(ChildCount(), 3);
    EXPECT_EQ(Frame().MDIGetActive()->GetActiveDocument()->FilePath, handed.last());
    EXPECT_TRUE(watcher.Seen().empty());

    // A start without files only brings the program to the front; a missing file is reported
    // by the running program as File > Open would.
    EXPECT_TRUE(HandOverFromElsewhere(SocketPath(), {}));
    Settle();
    EXPECT_EQ(ChildCount(), 3);
    // True means that the request was taken, not that its file could be opened; the failure shows
    // up as a message in the running program.
    EXPECT_TRUE(HandOverFromElsewhere(SocketPath(), { Missing(QStringLiteral("gone.log")) }));
    Settle();
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_TRUE(watcher.Seen().front().Text.startsWith(
        QStringLiteral("Cannot open %1: ").arg(Missing(QStringLiteral("gone.log")))));

    // A second listener at the same place is refused while the first runs.
    CInstanceChannel second;
    EXPECT_FALSE(second.Listen(SocketPath()));
}

TEST_F(InstanceTest, NothingListeningOrAMalformedPeerLeavesEachSideAsItWas)
{
    Start({});
    // Nobody listens yet, so the caller is told false and can go on by itself.
    EXPECT_FALSE(CInstanceChannel::HandOver(SocketPath(), { MakeLog(QStringLiteral("a.log")) }));
    ASSERT_TRUE(app->ListenForOtherStarts(SocketPath()));

    QLocalSocket peer;
    peer.connectToServer(SocketPath());
    ASSERT_TRUE(peer.waitForConnected(2000));
    // The request is complete and well framed; only its relative path makes it malformed.
    peer.write(QByteArrayLiteral("SKIMTRAIL-OPEN 1\nF relative.log\nEND\n"));
    peer.flush();
    // Both ends live in this thread, so the wait runs the events of the server as well as those of
    // the peer.
    EXPECT_TRUE(
        QTest::qWaitFor([&peer] { return peer.state() == QLocalSocket::UnconnectedState; }, 5000));
    // The connection is dropped without an answer, so a sender cannot take it for success.
    EXPECT_TRUE(peer.readAll().isEmpty());
    Settle();
    EXPECT_EQ(ChildCount(), 0);

    // The channel still serves the next start.
    EXPECT_TRUE(HandOverFromElsewhere(SocketPath(), { MakeLog(QStringLiteral("b.log")) }));
    Settle();
    EXPECT_EQ(ChildCount(), 1);
}

TEST_F(InstanceTest, ASocketLeftBehindByAnEndedProgramIsTakenOver)
{
    // A bound socket whose program is gone: the file stays, nobody answers.
    const QByteArray path = QFile::encodeName(SocketPath());
    // Made with plain system calls because a QLocalServer removes its socket file when it closes,
    // while closing a bound descriptor leaves the file in place.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // Strictly less leaves room for the terminating zero, which the zeroed address already
    // supplies after the copied bytes.
    ASSERT_LT(static_cast<std::size_t>(path.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(SocketPath()));

    // The file alone must not pass for a running program, and the later ListenForOtherStarts must
    // succeed although the path is taken.
    EXPECT_FALSE(CInstanceChannel::HandOver(SocketPath(), {}));
    Start({});
    ASSERT_TRUE(app->ListenForOtherStarts(SocketPath()));
    EXPECT_TRUE(HandOverFromElsewhere(SocketPath(), { MakeLog(QStringLiteral("a.log")) }));
    Settle();
    EXPECT_EQ(ChildCount(), 1);
}

TEST(InstanceName, TheEnvironmentChoosesTheSocketForTests)
{
    // An unset and an empty variable both read as empty here; in either case it is left unset at
    // the end. The checks between are EXPECTs, which do not return early, so the restoring is
    // reached even when one fails.
    const QByteArray saved = qgetenv("SKIMTRAIL_INSTANCE_SOCKET");
    qputenv("SKIMTRAIL_INSTANCE_SOCKET", "/tmp/elsewhere.socket");
    EXPECT_EQ(CInstanceChannel::DefaultServerName(), QStringLiteral("/tmp/elsewhere.socket"));
    qunsetenv("SKIMTRAIL_INSTANCE_SOCKET");
    const QString name = CInstanceChannel::DefaultServerName();
    EXPECT_TRUE(QDir::isAbsolutePath(name)) << name.toStdString();
    if (!saved.isEmpty())
        qputenv("SKIMTRAIL_INSTANCE_SOCKET", saved);
}

} // namespace
