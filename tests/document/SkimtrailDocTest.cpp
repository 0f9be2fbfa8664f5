#include "document/SkimtrailDoc.h"

#include "resources/ResourceIds.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr std::int64_t TWO_GIB = std::int64_t { 1 } << 31;

std::string StoredText(const CTextStore& store)
{
    if (store.Text == nullptr)
        return {};
    return std::string(store.Text, static_cast<std::size_t>(store.TextLength));
}

QByteArray NativePath(const QString& path)
{
    return QFile::encodeName(path);
}

// A document over a file of its own in a fresh folder.
class DocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("app.log"));
    }
    void TearDown() override { g_bReading = false; }

    QString PathOf(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    static void Write(const QString& path, const std::string& bytes, QIODevice::OpenMode mode)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(mode));
        ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())),
            static_cast<qint64>(bytes.size()));
    }
    void WriteLog(const std::string& bytes) const
    {
        Write(m_path, bytes, QIODevice::WriteOnly | QIODevice::Truncate);
    }
    void AppendToLog(const std::string& bytes) const
    {
        Write(m_path, bytes, QIODevice::WriteOnly | QIODevice::Append);
    }
    void Open(CSkimtrailDoc& doc, const std::string& bytes) const
    {
        WriteLog(bytes);
        ASSERT_TRUE(doc.OnOpenDocument(m_path)) << doc.OpenError.toStdString();
    }

    QTemporaryDir m_dir;
    QString m_path;
};

TEST_F(DocumentTest, EmptyFileOpensWithAnEmptyStore)
{
    CSkimtrailDoc doc;
    Open(doc, "");

    EXPECT_EQ(doc.FilePath, m_path);
    EXPECT_EQ(doc.BytesRead, 0);
    EXPECT_EQ(doc.Store.TextLength, 0);
    EXPECT_EQ(doc.Store.FadeSlotCount, 0);
    EXPECT_TRUE(doc.OpenError.isEmpty());
    EXPECT_EQ(doc.GetTitle(), QStringLiteral("app.log"));

    AppendToLog("first\n");
    EXPECT_TRUE(doc.ReadAppended());
    EXPECT_EQ(StoredText(doc.Store), "first\n");
    EXPECT_EQ(doc.BytesRead, 6);
}

// A small log, and one large enough to be read through a buffer of huge pages.
TEST_F(DocumentTest, OpeningReadsTheWholeFileAsOneAppend)
{
    for (const std::int32_t size : { 1000, (3 << 20) + 17 }) {
        SCOPED_TRACE(size);
        std::string text;
        for (int i = 0; std::ssize(text) < size; ++i)
            text += "line " + std::to_string(i) + " of the log\n";
        text.resize(static_cast<std::size_t>(size));
        CSkimtrailDoc doc;
        Open(doc, text);

        EXPECT_EQ(doc.BytesRead, size);
        EXPECT_TRUE(StoredText(doc.Store) == text);
        ASSERT_EQ(doc.Store.FadeSlotCount, 1);
        ASSERT_TRUE(doc.Store.FadeSlots[0]);
        EXPECT_EQ(doc.Store.FadeSlots[0]->Countdown, 99);
        EXPECT_EQ(doc.Store.FadeSlots[0]->Start, 0);
        EXPECT_EQ(doc.Store.FadeSlots[0]->Extent, size - 1);
        EXPECT_FALSE(g_bReading);
    }
}

TEST_F(DocumentTest, PollAppendsOnlyWhatTheFileGained)
{
    CSkimtrailDoc doc;
    Open(doc, "0123456789\n");
    AppendToLog("abcdefghi\n");

    EXPECT_TRUE(doc.ReadAppended());
    EXPECT_EQ(doc.BytesRead, 21);
    EXPECT_EQ(StoredText(doc.Store), "0123456789\nabcdefghi\n");
    ASSERT_TRUE(doc.Store.FadeSlots[1]);
    EXPECT_EQ(doc.Store.FadeSlots[1]->Start, 11);
    EXPECT_EQ(doc.Store.FadeSlots[1]->Extent, 9);

    EXPECT_FALSE(doc.ReadAppended());
    EXPECT_EQ(doc.BytesRead, 21);
    EXPECT_EQ(doc.Store.TextLength, 21);
    EXPECT_FALSE(g_bReading);
}

TEST_F(DocumentTest, ReadInsideAnotherReadTouchesNothing)
{
    CSkimtrailDoc doc;
    Open(doc, "old\n");
    AppendToLog("new\n");

    g_bReading = true;
    EXPECT_FALSE(doc.ReadAppended());
    EXPECT_TRUE(g_bReading);
    EXPECT_EQ(doc.BytesRead, 4);
    EXPECT_EQ(doc.Store.TextLength, 4);

    g_bReading = false;
    EXPECT_TRUE(doc.ReadAppended());
    EXPECT_EQ(StoredText(doc.Store), "old\nnew\n");
}

// How the file at the path is replaced between two polls.
enum class Replacement
{
    TruncatedInPlace, // the same file, cut down and written again
    RenamedAndCreated, // rotation: the old file moved aside, a new one made at the path
    DeletedThenCreated, // a poll finds no file at all, a later one finds a new file
};

struct StartOverCase
{
    const char* Name;
    Replacement How;
    std::string NewContent;
};

class StartOverTest : public DocumentTest, public ::testing::WithParamInterface<StartOverCase>
{
};

// After a truncation or rotation the new file is read from its start, under the old text, and
// later growth continues in the new file.
TEST_P(StartOverTest, NewFileIsReadFromItsStartBelowTheOldText)
{
    const StartOverCase& c = GetParam();
    const std::string old = "2024-05-01 first run\n2024-05-01 still first\n";
    CSkimtrailDoc doc;
    Open(doc, old);

    switch (c.How) {
    case Replacement::TruncatedInPlace:
        WriteLog(c.NewContent);
        break;
    case Replacement::RenamedAndCreated:
        ASSERT_TRUE(QFile::rename(m_path, PathOf("app.log.1")));
        WriteLog(c.NewContent);
        break;
    case Replacement::DeletedThenCreated:
        ASSERT_TRUE(QFile::remove(m_path));
        EXPECT_FALSE(doc.ReadAppended());
        EXPECT_FALSE(g_bReading);
        EXPECT_EQ(StoredText(doc.Store), old);
        WriteLog(c.NewContent);
        break;
    }

    EXPECT_TRUE(doc.ReadAppended());
    EXPECT_EQ(StoredText(doc.Store), old + c.NewContent);
    EXPECT_EQ(doc.BytesRead, static_cast<std::int32_t>(c.NewContent.size()));

    AppendToLog("tail\n");
    EXPECT_TRUE(doc.ReadAppended());
    EXPECT_EQ(StoredText(doc.Store), old + c.NewContent + "tail\n");
    EXPECT_FALSE(doc.ReadAppended());
}

INSTANTIATE_TEST_SUITE_P(Document, StartOverTest,
    ::testing::Values(StartOverCase { "TruncatedAndRewrittenShorter", Replacement::TruncatedInPlace,
                          "second run\n" },
        StartOverCase { "RotatedToAShorterFile", Replacement::RenamedAndCreated, "second\n" },
        StartOverCase {
            "RotatedToAFileOfTheSameLength", Replacement::RenamedAndCreated, std::string(44, 'x') },
        StartOverCase { "RotatedToALongerFile", Replacement::RenamedAndCreated,
            "2024-05-02 second run, with a first line longer than the whole old file\n" },
        StartOverCase { "DeletedAndCreatedShorter", Replacement::DeletedThenCreated, "new\n" },
        StartOverCase { "DeletedAndCreatedLonger", Replacement::DeletedThenCreated,
            "2024-05-02 a new file, longer than the old one ever was, to the byte\n" }),
    [](const ::testing::TestParamInfo<StartOverCase>& tested) { return tested.param.Name; });

TEST_F(DocumentTest, TruncatedToEmptyWaitsForTheNewText)
{
    CSkimtrailDoc doc;
    Open(doc, "a long first line\n");
    WriteLog("");

    EXPECT_FALSE(doc.ReadAppended());
    EXPECT_EQ(doc.BytesRead, 0);
    EXPECT_EQ(StoredText(doc.Store), "a long first line\n");

    AppendToLog("b\n");
    EXPECT_TRUE(doc.ReadAppended());
    EXPECT_EQ(StoredText(doc.Store), "a long first line\nb\n");
    EXPECT_EQ(doc.BytesRead, 2);
}

// Whatever replaces the log, a poll must return at once and change nothing.
TEST_F(DocumentTest, PollSkipsWhatIsNotARegularFile)
{
    struct Case
    {
        const char* Name;
        int (*Make)(const char* path);
    };
    const Case cases[] = {
        { "fifo", [](const char* path) { return ::mkfifo(path, 0644); } },
        { "directory", [](const char* path) { return ::mkdir(path, 0755); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        CSkimtrailDoc doc;
        Open(doc, "text\n");
        ASSERT_TRUE(QFile::remove(m_path));
        ASSERT_EQ(c.Make(NativePath(m_path).constData()), 0);

        EXPECT_FALSE(doc.ReadAppended());
        EXPECT_FALSE(g_bReading);
        EXPECT_EQ(doc.BytesRead, 5);
        EXPECT_EQ(StoredText(doc.Store), "text\n");
        ASSERT_EQ(::remove(NativePath(m_path).constData()), 0);
    }
}

int MakeSocket(const char* path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path, sizeof(address.sun_path) - 1);
    const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    ::close(fd);
    return bound;
}

TEST_F(DocumentTest, RefusedFilesSayWhyAndHoldNothing)
{
    struct Case
    {
        const char* Name;
        // Makes what the path names; the path to open.
        QString (*Make)(const QString& path);
        const char* Reason;
        bool NeedsPermissionChecks;
    };
    const Case cases[] = {
        { "missing", [](const QString& path) { return path; }, "No such file or directory", false },
        { "directory",
            [](const QString& path) {
                QDir().mkdir(path);
                return path;
            },
            "Is a directory", false },
        { "fifo",
            [](const QString& path) {
                ::mkfifo(NativePath(path).constData(), 0644);
                return path;
            },
            "Not a regular file", false },
        { "socket",
            [](const QString& path) {
                MakeSocket(NativePath(path).constData());
                return path;
            },
            "Not a regular file", false },
        { "character device", [](const QString&) { return QStringLiteral("/dev/null"); },
            "Not a regular file", false },
        { "unreadable",
            [](const QString& path) {
                QFile file(path);
                file.open(QIODevice::WriteOnly);
                file.write("secret\n");
                file.setPermissions(QFileDevice::Permissions());
                return path;
            },
            "Permission denied", true },
        { "two GiB, sparse",
            [](const QString& path) {
                QFile file(path);
                file.open(QIODevice::WriteOnly);
                file.resize(TWO_GIB);
                return path;
            },
            "Too large (2 GiB or more)", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.NeedsPermissionChecks && ::geteuid() == 0)
            continue; // root reads any file
        const QString path = c.Make(PathOf(c.Name));

        CSkimtrailDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(path));
        EXPECT_EQ(doc.OpenError.toStdString(),
            "Cannot open " + path.toStdString() + ": " + c.Reason + ".");
        EXPECT_TRUE(doc.FilePath.isEmpty());
        EXPECT_EQ(doc.BytesRead, 0);
        EXPECT_EQ(doc.Store.Text, nullptr);
        EXPECT_FALSE(g_bReading);
    }
}

// The file grows past what a store can hold: reading stops there and says so, nothing read
// so far is lost. The growth is a hole in a sparse file, so nothing near 2 GiB is allocated.
TEST_F(DocumentTest, GrowthPastTheStoreLimitStopsReading)
{
    struct Case
    {
        const char* Name;
        bool Rotated;
        std::int64_t NewLength;
    };
    const Case cases[] = {
        { "grown past 2 GiB", false, TWO_GIB + 4 },
        { "rotated to a file that does not fit below the old text", true, TWO_GIB - 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        CSkimtrailDoc doc;
        Open(doc, "abc\n");
        if (c.Rotated) {
            ASSERT_TRUE(QFile::rename(m_path, PathOf("app.log.1")));
            WriteLog("");
        }
        ASSERT_EQ(::truncate(NativePath(m_path).constData(), c.NewLength), 0);

        EXPECT_FALSE(doc.ReadAppended());
        EXPECT_TRUE(doc.SizeLimitReached);
        EXPECT_EQ(doc.BytesRead, 4);
        EXPECT_EQ(StoredText(doc.Store), "abc\n");
        EXPECT_FALSE(g_bReading);

        WriteLog("small again\n");
        EXPECT_FALSE(doc.ReadAppended());
        EXPECT_EQ(StoredText(doc.Store), "abc\n");
        QFile::remove(PathOf("app.log.1"));
    }
}

TEST_F(DocumentTest, TwoDocumentsReadTheirOwnFiles)
{
    const QString otherPath = PathOf("other.log");
    Write(otherPath, "B1\n", QIODevice::WriteOnly);
    CSkimtrailDoc first;
    CSkimtrailDoc second;
    Open(first, "A1\n");
    ASSERT_TRUE(second.OnOpenDocument(otherPath));

    AppendToLog("A2\n");
    EXPECT_TRUE(first.ReadAppended());
    EXPECT_FALSE(second.ReadAppended());
    Write(otherPath, "B2 longer\n", QIODevice::WriteOnly | QIODevice::Append);
    EXPECT_FALSE(first.ReadAppended());
    EXPECT_TRUE(second.ReadAppended());

    EXPECT_EQ(StoredText(first.Store), "A1\nA2\n");
    EXPECT_EQ(StoredText(second.Store), "B1\nB2 longer\n");
    EXPECT_EQ(first.BytesRead, 6);
    EXPECT_EQ(second.BytesRead, 13);
    EXPECT_FALSE(g_bReading);
}

TEST(DocumentTitle, ChangesAreAnnouncedOnlyWhenTheTextChanges)
{
    CSkimtrailDoc doc;
    QSignalSpy spy(&doc, &CSkimtrailDoc::TitleChanged);
    const QString titles[] = { QStringLiteral("a.log, Last Modified: Now"),
        QStringLiteral("a.log, Last Modified: Now"),
        QStringLiteral("a.log, Last Modified: 1 Seconds ago") };
    for (const QString& title : titles)
        doc.SetTitle(title);

    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toString(), titles[0]);
    EXPECT_EQ(spy.at(1).at(0).toString(), titles[2]);
    EXPECT_EQ(doc.GetTitle(), titles[2]);
}

TEST(DocumentFind, TheDocumentAloneOpensNoDialog)
{
    // Find's dialog belongs to the shell, which registers the command for each document.
    CSkimtrailDoc doc;
    EXPECT_FALSE(doc.HandlesCommand(ID_FIND));
    EXPECT_FALSE(doc.OnCommand(ID_FIND));
}

} // namespace
