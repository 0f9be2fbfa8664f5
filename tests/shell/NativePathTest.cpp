// A file name whose bytes are not UTF-8 (a Latin-1 "café.log") keeps its bytes wherever the
// program keeps or hands on a path.
#include "shell/NativePath.h"

#include "ShellFixture.h"
#include "document/SkimtrailDoc.h"
#include "resources/ResourceIds.h"
#include "shell/ChildFrame.h"
#include "shell/InstanceChannel.h"
#include "shell/LastSession.h"

#include <QMdiSubWindow>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

namespace {

QSettings Store()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Orvane"),
        QStringLiteral("Skimtrail"));
}

TEST(StoredPath, KeepsTheBytesAndReadsOldPlainEntries)
{
    QSettings store = Store();
    const QString key = QStringLiteral("Test/File1");
    const QByteArray cases[] = { "/var/log/syslog", "/tmp/caf\xc3\xa9.log", "/tmp/caf\xe9.log",
        "/tmp/\xff\xfe/x\x80.log" };
    for (const QByteArray& native : cases) {
        SCOPED_TRACE(native.toHex().toStdString());
        WriteStoredPath(store, key, native);
        EXPECT_EQ(ReadStoredPath(store, key), native);
        // The text stays what an older program reads.
        EXPECT_EQ(store.value(key).toString(), QFile::decodeName(native));
    }
    // A UTF-8 path written after a Latin-1 one leaves no bytes behind to be read instead.
    WriteStoredPath(store, key, "/tmp/plain.log");
    EXPECT_FALSE(store.contains(key + QStringLiteral("Bytes")));

    // An entry of an older program is a plain path; bytes edited into nonsense give way to it.
    store.setValue(QStringLiteral("Test/File2"), QStringLiteral("/tmp/caf\u00e9.log"));
    EXPECT_EQ(ReadStoredPath(store, QStringLiteral("Test/File2")), "/tmp/caf\xc3\xa9.log");
    store.setValue(QStringLiteral("Test/File2Bytes"), QStringLiteral("not base64!"));
    EXPECT_EQ(ReadStoredPath(store, QStringLiteral("Test/File2")), "/tmp/caf\xc3\xa9.log");
    store.setValue(
        QStringLiteral("Test/File2Bytes"), QString::fromLatin1(QByteArray("/a\0b", 4).toBase64()));
    EXPECT_EQ(ReadStoredPath(store, QStringLiteral("Test/File2")), "/tmp/caf\xc3\xa9.log");
    EXPECT_TRUE(ReadStoredPath(store, QStringLiteral("Test/File3")).isEmpty());
    store.remove(QStringLiteral("Test"));
}

TEST(InstanceRequest, BytesThatAreNotUtf8ComeBackAsTheyWereSent)
{
    const QList<QByteArray> files { "/tmp/caf\xe9.log", "/tmp/\xff 100%\n.log",
        "/tmp/caf\xc3\xa9.log" };
    const auto decoded
        = CInstanceChannel::DecodeRequest(CInstanceChannel::EncodeNativeRequest(files));
    ASSERT_EQ(decoded.State, CInstanceChannel::Reading::Complete);
    EXPECT_EQ(decoded.NativeFiles, files);
    EXPECT_EQ(decoded.Files.value(0), QStringLiteral("/tmp/caf\ufffd.log"));
    // A UTF-8 name travels as before, so that an older program on either side understands it.
    EXPECT_EQ(CInstanceChannel::EncodeNativeRequest({ files[2] }),
        QByteArrayLiteral("SKIMTRAIL-OPEN 1\nF %2Ftmp%2Fcaf%C3%A9.log\nEND\n"));
    // Bytes alone do not make a relative path or a zero byte acceptable.
    for (const QByteArray& bad : { QByteArray("caf\xe9.log"), QByteArray("/a\0b", 4) }) {
        EXPECT_EQ(
            CInstanceChannel::DecodeRequest(CInstanceChannel::EncodeNativeRequest({ bad })).State,
            CInstanceChannel::Reading::Malformed);
    }
}

class NativePathTest : public ShellTest
{
protected:
    // The folder cannot remove by itself what its text cannot name.
    void TearDown() override
    {
        ShellTest::TearDown();
        for (const QByteArray& native : m_made)
            ::unlink(native.constData());
    }

    // Makes a log whose name is name's bytes inside the folder; its full path's bytes.
    QByteArray MakeNativeLog(const QByteArray& name)
    {
        const QByteArray native = QFile::encodeName(folder.path()) + '/' + name;
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, "first line\n", 11) != 11)
            ADD_FAILURE() << "cannot write " << native.toStdString();
        if (fd >= 0)
            ::close(fd);
        m_made.append(native);
        return native;
    }

    void StartNative(const QByteArray& native)
    {
        const std::vector<const char*> argv = { "skimtrail", native.constData() };
        app = std::make_unique<CSkimtrailApp>();
        ASSERT_TRUE(
            app->InitInstance(CCommandLineInfo::Parse(static_cast<int>(argv.size()), argv.data())));
        Settle();
    }

    QList<QByteArray> OpenNativePaths() const
    {
        QList<QByteArray> paths;
        for (QMdiSubWindow* window : Frame().MDIClient()->subWindowList(QMdiArea::CreationOrder))
            paths.append(qobject_cast<CChildFrame*>(window)->GetActiveDocument()->NativePath);
        return paths;
    }

private:
    QList<QByteArray> m_made;
};

TEST_F(NativePathTest, RecentFilesAndTheLastSessionReopenTheSameBytes)
{
    const QByteArray latin = MakeNativeLog("caf\xe9.log");
    const ModalWatcher watcher;
    StartNative(latin);
    ASSERT_EQ(OpenNativePaths(), QList<QByteArray> { latin });
    EXPECT_EQ(app->GetRecentFileList().NativeFiles().value(0), latin);
    EXPECT_EQ(app->GetRecentFileList().Files().value(0), QFile::decodeName(latin));
    EXPECT_TRUE(app->GetRecentFileList().MenuText(0).contains(QStringLiteral("caf\ufffd.log")));

    Frame().close();
    app.reset();
    EXPECT_EQ(CLastSession::Read().NativeFiles, QList<QByteArray> { latin });
    Start({});
    EXPECT_EQ(OpenNativePaths(), QList<QByteArray> { latin });
    EXPECT_EQ(app->GetRecentFileList().NativeFiles().value(0), latin);

    // The recent entry opens it again once it is closed.
    EXPECT_TRUE(Frame().ExecuteCommand(ID_FILE_CLOSE_ALL));
    Settle();
    EXPECT_TRUE(Frame().ExecuteCommand(ID_FILE_MRU_FILE1));
    Settle();
    EXPECT_EQ(OpenNativePaths(), QList<QByteArray> { latin });
    EXPECT_TRUE(watcher.Seen().empty()) << watcher.Seen().front().Text.toStdString();
}

TEST_F(NativePathTest, AHandOverKeepsTheBytes)
{
    QTemporaryDir sockets;
    const QString socket = sockets.filePath(QStringLiteral("instance.socket"));
    const QByteArray latin = MakeNativeLog("caf\xe9.log");
    Start({});
    ASSERT_TRUE(app->ListenForOtherStarts(socket));
    const ModalWatcher watcher;
    bool taken = false;
    QThread* thread = QThread::create(
        [&] { taken = CInstanceChannel::HandOverNative(socket, { latin }, 5000); });
    thread->start();
    EXPECT_TRUE(QTest::qWaitFor([thread] { return thread->isFinished(); }, 10000));
    thread->wait();
    delete thread;
    EXPECT_TRUE(taken);
    Settle();
    EXPECT_EQ(OpenNativePaths(), QList<QByteArray> { latin });
    EXPECT_TRUE(watcher.Seen().empty()) << watcher.Seen().front().Text.toStdString();
}

// A file dialog that gives back the shown text of such a name (Qt's own dialog cannot select
// it at all) still opens that file.
TEST_F(NativePathTest, TheBytesOfANameShownWithReplacementCharactersAreFoundAgain)
{
    const QByteArray latin = MakeNativeLog("caf\xe9.log");
    const QString shown = QFile::decodeName(latin);
    // The dialog's text cannot give the bytes back by itself.
    ASSERT_NE(QFile::encodeName(shown), latin);
    EXPECT_EQ(NativePathOf(shown), latin);
    EXPECT_EQ(NativePathOf(folder.filePath(QStringLiteral("plain.log"))),
        QFile::encodeName(folder.filePath(QStringLiteral("plain.log"))));

    // Two names that show alike cannot be told apart: neither is guessed.
    MakeNativeLog("caf\xe8.log");
    EXPECT_EQ(NativePathOf(shown), QFile::encodeName(shown));
}

} // namespace
