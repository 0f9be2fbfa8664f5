#include "document/SkimtrailDoc.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::int64_t TWO_GIB = std::int64_t { 1 } << 31;

std::string StoredText(const CTextStore& store)
{
    return std::string(store.TextRange(0, store.TextSize()));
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
    EXPECT_EQ(doc.Store.TextSize(), 0);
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
        EXPECT_FALSE(doc.IsReadingAppended());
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
    EXPECT_EQ(doc.Store.TextSize(), 21);
    EXPECT_FALSE(doc.IsReadingAppended());
}

TEST_F(DocumentTest, ReadInsideAnotherReadTouchesNothing)
{
    CSkimtrailDoc doc;
    Open(doc, "old\n");
    AppendToLog("new\n");

    // Whoever hears of the change about to be made reads again, before the bytes are in.
    std::optional<bool> inner;
    QObject::connect(&doc, &CSkimtrailDoc::StoreChanging, [&] {
        if (!inner) {
            inner = doc.ReadAppended();
            EXPECT_TRUE(doc.IsReadingAppended());
            EXPECT_EQ(doc.BytesRead, 4);
        }
    });
    EXPECT_TRUE(doc.ReadAppended());
    ASSERT_TRUE(inner);
    EXPECT_FALSE(*inner);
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
    const char* Reason; // what the status bar is told happened to the file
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
        EXPECT_FALSE(doc.IsReadingAppended());
        EXPECT_EQ(StoredText(doc.Store), old);
        WriteLog(c.NewContent);
        break;
    }

    QSignalSpy startedOver(&doc, &CSkimtrailDoc::StartedOver);
    EXPECT_TRUE(doc.ReadAppended());
    EXPECT_EQ(StoredText(doc.Store), old + c.NewContent);
    EXPECT_EQ(doc.BytesRead, std::ssize(c.NewContent));
    ASSERT_EQ(startedOver.count(), 1);
    EXPECT_EQ(startedOver.at(0).at(0).toString(),
        m_path + QStringLiteral(" was %1; reading it from its start").arg(QLatin1String(c.Reason)));
    // The old text held two lines: the new file begins on the third.
    EXPECT_EQ(doc.StartOverLines, std::vector<std::int64_t> { 2 });

    AppendToLog("tail\n");
    EXPECT_TRUE(doc.ReadAppended());
    EXPECT_EQ(StoredText(doc.Store), old + c.NewContent + "tail\n");
    EXPECT_FALSE(doc.ReadAppended());
    EXPECT_EQ(startedOver.count(), 1) << "growth after the start over is no new start";
    EXPECT_EQ(doc.StartOverLines.size(), 1U);
}

INSTANTIATE_TEST_SUITE_P(Document, StartOverTest,
    ::testing::Values(StartOverCase { "TruncatedAndRewrittenShorter", Replacement::TruncatedInPlace,
                          "second run\n", "truncated" },
        // Cut down and written past the old length before the next poll: only the bytes
        // just before the old end tell that the file is another text now.
        StartOverCase { "TruncatedAndRewrittenLongerWithinOnePoll", Replacement::TruncatedInPlace,
            "2024-05-02 second run, written past the old length before a poll came\n",
            "rewritten" },
        StartOverCase { "RewrittenLongerDifferingOnlyInTheLastByteRead",
            Replacement::TruncatedInPlace,
            "2024-05-01 first run\n2024-05-01 still first!second run\n", "rewritten" },
        StartOverCase {
            "RotatedToAShorterFile", Replacement::RenamedAndCreated, "second\n", "rotated" },
        StartOverCase { "RotatedToAFileOfTheSameLength", Replacement::RenamedAndCreated,
            std::string(44, 'x'), "rotated" },
        StartOverCase { "RotatedToALongerFile", Replacement::RenamedAndCreated,
            "2024-05-02 second run, with a first line longer than the whole old file\n",
            "rotated" },
        StartOverCase {
            "DeletedAndCreatedShorter", Replacement::DeletedThenCreated, "new\n", "rotated" },
        StartOverCase { "DeletedAndCreatedLonger", Replacement::DeletedThenCreated,
            "2024-05-02 a new file, longer than the old one ever was, to the byte\n", "rotated" }),
    [](const ::testing::TestParamInfo<StartOverCase>& tested) { return tested.param.Name; });

std::vector<std::string> LineTexts(const CTextStore& store)
{
    std::vector<std::string> lines;
    for (std::int32_t i = 0; i < store.LineCount; ++i)
        lines.emplace_back(store.LineText(i));
    return lines;
}

struct SeparateLinesCase
{
    const char* Name;
    Replacement How;
    std::string Old;
    std::string New;
    std::vector<std::string> Lines;
    std::int64_t NewFileLine; // where the rule goes
};

class StartOverLinesTest : public DocumentTest,
                           public ::testing::WithParamInterface<SeparateLinesCase>
{
};

// The bytes of two files are never one line: the old text's unfinished last line ends where it
// is, and the new file's first line begins below the rule.
TEST_P(StartOverLinesTest, NewFileBeginsALineOfItsOwn)
{
    const SeparateLinesCase& c = GetParam();
    CSkimtrailDoc doc;
    Open(doc, c.Old);
    if (c.How == Replacement::RenamedAndCreated) {
        ASSERT_TRUE(QFile::rename(m_path, PathOf("app.log.1")));
    }
    WriteLog(c.New);

    QSignalSpy startedOver(&doc, &CSkimtrailDoc::StartedOver);
    EXPECT_TRUE(doc.ReadAppended());
    EXPECT_EQ(startedOver.count(), 1);
    EXPECT_EQ(StoredText(doc.Store), c.Old + c.New);
    EXPECT_EQ(LineTexts(doc.Store), c.Lines);
    EXPECT_EQ(doc.StartOverLines, std::vector<std::int64_t> { c.NewFileLine });
}

INSTANTIATE_TEST_SUITE_P(Document, StartOverLinesTest,
    ::testing::Values(
        SeparateLinesCase { "TruncatedAfterAnUnfinishedLine", Replacement::TruncatedInPlace,
            "one\ntwo", "three\n", { "one", "two", "three", "" }, 2 },
        SeparateLinesCase { "RotatedAfterAnUnfinishedLine", Replacement::RenamedAndCreated,
            "one\ntwo", "three\n", { "one", "two", "three", "" }, 2 },
        SeparateLinesCase { "TruncatedCrLfAfterAnOpenCr", Replacement::TruncatedInPlace, "a\r\nb\r",
            "\nc\r\n", { "a", "b\r", "\nc", "" }, 2 },
        SeparateLinesCase { "RotatedCrLfAfterAnOpenCr", Replacement::RenamedAndCreated, "a\r\nb\r",
            "\nc\r\n", { "a", "b\r", "\nc", "" }, 2 },
        SeparateLinesCase { "RotatedAfterAFinishedLine", Replacement::RenamedAndCreated, "one\n",
            "two\n", { "one", "two", "" }, 1 }),
    [](const ::testing::TestParamInfo<SeparateLinesCase>& tested) { return tested.param.Name; });

// How many of this program's descriptors are open on the file at path, also once it is deleted.
int DescriptorsOn(const QString& path)
{
    const QByteArray name = NativePath(path);
    int count = 0;
    for (const QString& fd : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files)) {
        char target[4096] = {};
        const ssize_t n = ::readlink(
            NativePath(QStringLiteral("/proc/self/fd/") + fd).constData(), target, sizeof(target));
        const QByteArray link(target, n > 0 ? static_cast<int>(n) : 0);
        if (link == name || link == name + " (deleted)")
            ++count;
    }
    return count;
}

// Polls until a poll brings nothing, as the view's timer does.
void PollUntilQuiet(CSkimtrailDoc& doc)
{
    for (int poll = 0; poll < 10 && doc.ReadAppended(); ++poll) { }
}

// Lines written just before the log is moved away or deleted are read from the file still
// held, as `tail -F` reads them; then reading goes on in the new file, and nothing stays open
// on a file that is gone.
TEST_F(DocumentTest, LinesWrittenJustBeforeARotationOrADeleteAreRead)
{
    struct Case
    {
        const char* Name;
        bool Deleted;
        std::string Expected;
    };
    const std::string before = "old\npre-1\npre-2\npre-3\npre-4\npre-5\n";
    const Case cases[] = {
        { "rotated", false, before + "new\n" },
        { "deleted", true, before },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QStringList stale = QDir(m_dir.path()).entryList(QDir::Files);
        for (const QString& name : stale)
            ASSERT_TRUE(QFile::remove(m_dir.filePath(name)));
        auto doc = std::make_unique<CSkimtrailDoc>();
        Open(*doc, "old\n");
        EXPECT_EQ(DescriptorsOn(m_path), 1) << "the file is held between polls";
        AppendToLog("pre-1\npre-2\npre-3\npre-4\npre-5\n");
        if (c.Deleted) {
            ASSERT_TRUE(QFile::remove(m_path));
        } else {
            ASSERT_TRUE(QFile::rename(m_path, PathOf("app.log.1")));
            WriteLog("new\n");
        }

        PollUntilQuiet(*doc);
        EXPECT_EQ(StoredText(doc->Store), c.Expected);
        EXPECT_EQ(doc->IsFileGone(), c.Deleted);
        EXPECT_EQ(DescriptorsOn(m_path), c.Deleted ? 0 : 1);
        EXPECT_EQ(DescriptorsOn(PathOf("app.log.1")), 0);
        doc.reset();
        EXPECT_EQ(DescriptorsOn(m_path), 0) << "closing the log lets the file go";
    }
}

// A log of fixed-width lines: everything but the run's name and the line number is the same.
std::string FixedWidthLines(const char* run, int first, int count)
{
    std::string text;
    char line[128];
    for (int i = first; i < first + count; ++i) {
        std::snprintf(
            line, sizeof(line), "2024-05-01 12:00:00 %s line %06d filler filler filler\n", run, i);
        text += line;
    }
    return text;
}

struct RewriteCase
{
    const char* Name;
    std::string Old;
    std::string New;
};

class RewriteInPlaceTest : public DocumentTest, public ::testing::WithParamInterface<RewriteCase>
{
};

// A file written anew in place, between two polls, is another text whatever its length and
// whatever its lines look like: it is read from its start below a rule.
TEST_P(RewriteInPlaceTest, IsSeenAndReadFromItsStart)
{
    const RewriteCase& c = GetParam();
    CSkimtrailDoc doc;
    Open(doc, c.Old);
    const std::int32_t oldLines = doc.Store.LineCount - 1;
    WriteLog(c.New);

    QSignalSpy startedOver(&doc, &CSkimtrailDoc::StartedOver);
    PollUntilQuiet(doc);
    ASSERT_EQ(startedOver.count(), 1);
    EXPECT_EQ(startedOver.at(0).at(0).toString(),
        m_path + QStringLiteral(" was rewritten; reading it from its start"));
    EXPECT_TRUE(StoredText(doc.Store) == c.Old + c.New);
    EXPECT_EQ(doc.StartOverLines, std::vector<std::int64_t> { oldLines });
    EXPECT_EQ(doc.BytesRead, std::ssize(c.New));
}

const std::string BANNER = std::string(600, '#') + "\n";

INSTANTIATE_TEST_SUITE_P(Document, RewriteInPlaceTest,
    ::testing::Values(RewriteCase { "ToTheSameLength", "first run 1\nfirst run 2\n",
                          "later run 1\nlater run 2\n" },
        RewriteCase { "LinesOfTheSameShapeGrowingPastTheOldEnd", FixedWidthLines("run1", 1, 1000),
            FixedWidthLines("run2", 1, 2000) },
        RewriteCase { "SameHeadAndEndDifferentMiddle",
            BANNER + FixedWidthLines("run1", 1, 1000) + BANNER,
            BANNER + FixedWidthLines("run2", 1, 1000) + BANNER }),
    [](const ::testing::TestParamInfo<RewriteCase>& tested) { return tested.param.Name; });

// A log rotated to something that cannot be read says so, naming the file and the reason, in
// its caption note and once to the status bar; it goes on when a readable file is there.
// (Things that nobody can read, so that the test holds when run as root too.)
TEST_F(DocumentTest, RotationToWhatCannotBeReadSaysWhyAndGoesOnOnceItCan)
{
    struct Case
    {
        const char* Name;
        int (*Make)(const char* path);
        const char* Reason;
    };
    const Case cases[] = {
        { "directory", [](const char* path) { return ::mkdir(path, 0755); }, "Is a directory" },
        { "fifo", [](const char* path) { return ::mkfifo(path, 0644); }, "Not a regular file" },
        { "symbolic link to itself", [](const char* path) { return ::symlink(path, path); },
            "Too many levels of symbolic links" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        CSkimtrailDoc doc;
        Open(doc, "text\n");
        ASSERT_TRUE(QFile::rename(m_path, PathOf("app.log.1")));
        ASSERT_EQ(c.Make(NativePath(m_path).constData()), 0);
        QSignalSpy problem(&doc, &CSkimtrailDoc::ReadProblemChanged);

        EXPECT_FALSE(doc.ReadAppended());
        EXPECT_FALSE(doc.ReadAppended());
        const QString why
            = QStringLiteral("Cannot read %1: %2").arg(m_path, QLatin1String(c.Reason));
        EXPECT_EQ(doc.ReadProblem(), why);
        EXPECT_EQ(doc.SourceNote(), QLatin1Char('(') + why + QLatin1Char(')'));
        ASSERT_EQ(problem.count(), 1);
        EXPECT_EQ(problem.at(0).at(0).toString(), why);
        EXPECT_EQ(StoredText(doc.Store), "text\n");

        ASSERT_EQ(::remove(NativePath(m_path).constData()), 0);
        WriteLog("new\n");
        EXPECT_TRUE(doc.ReadAppended());
        EXPECT_EQ(StoredText(doc.Store), "text\nnew\n");
        EXPECT_TRUE(doc.ReadProblem().isEmpty());
        EXPECT_TRUE(doc.SourceNote().isEmpty());
        ASSERT_EQ(problem.count(), 2);
        EXPECT_TRUE(problem.at(1).at(0).toString().isEmpty());
        ASSERT_TRUE(QFile::remove(m_path));
        ASSERT_TRUE(QFile::remove(PathOf("app.log.1")));
    }
}

// Files whose length reads 0 but that hold text (/proc, some FUSE files) are read to their end.
TEST(SizelessFile, OpensWithWhatItHolds)
{
    struct Case
    {
        const char* Path;
        const char* Holds;
    };
    for (const Case& c :
        { Case { "/proc/meminfo", "MemTotal:" }, Case { "/proc/self/status", "Name:" } }) {
        SCOPED_TRACE(c.Path);
        CSkimtrailDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(QString::fromLatin1(c.Path))) << doc.OpenError.toStdString();
        const std::string text = StoredText(doc.Store);
        ASSERT_NE(text.find(c.Holds), std::string::npos) << text;
        EXPECT_EQ(text.back(), '\n');
        EXPECT_EQ(doc.BytesRead, std::ssize(text));
    }
}

// This thread's name, a file of length 0 whose text the test can change.
class ThreadNameFile : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(::prctl(PR_GET_NAME, m_saved), 0); }
    void TearDown() override { ::prctl(PR_SET_NAME, m_saved); }
    static void Name(const char* name) { ASSERT_EQ(::prctl(PR_SET_NAME, name), 0); }
    static QString Path()
    {
        return QStringLiteral("/proc/%1/task/%2/comm").arg(::getpid()).arg(::gettid());
    }

private:
    char m_saved[32] = {};
};

// Such a file is read whole on every poll, and starts over only when its text changed.
TEST_F(ThreadNameFile, IsReadWholeAndStartsOverWhenItChanges)
{
    Name("first");
    CSkimtrailDoc doc;
    doc.WholeReadEveryMs = 0;
    ASSERT_TRUE(doc.OnOpenDocument(Path())) << doc.OpenError.toStdString();
    EXPECT_EQ(StoredText(doc.Store), "first\n");
    QSignalSpy startedOver(&doc, &CSkimtrailDoc::StartedOver);
    EXPECT_FALSE(doc.ReadAppended()) << "the same text is not appended again";

    Name("second");
    EXPECT_TRUE(doc.ReadAppended());
    EXPECT_FALSE(doc.ReadAppended());
    EXPECT_EQ(StoredText(doc.Store), "first\nsecond\n");
    EXPECT_EQ(doc.StartOverLines, std::vector<std::int64_t> { 1 });
    ASSERT_EQ(startedOver.count(), 1);
    EXPECT_EQ(startedOver.at(0).at(0).toString(),
        Path() + QStringLiteral(" was rewritten; reading it from its start"));
    EXPECT_EQ(doc.BytesRead, 7);
}

// Such files often change at every read: within the period a change waits for the next read.
TEST_F(ThreadNameFile, IsReadWholeAtMostOnceInItsPeriod)
{
    Name("first");
    CSkimtrailDoc doc;
    doc.WholeReadEveryMs = 60000;
    ASSERT_TRUE(doc.OnOpenDocument(Path())) << doc.OpenError.toStdString();
    EXPECT_FALSE(doc.ReadAppended());
    Name("second");
    EXPECT_FALSE(doc.ReadAppended());
    EXPECT_EQ(StoredText(doc.Store), "first\n");
}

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
    // The rule waits for the new file's first line, which arrives only now.
    EXPECT_EQ(doc.StartOverLines, std::vector<std::int64_t> { 1 });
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
        EXPECT_FALSE(doc.IsReadingAppended());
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
        EXPECT_EQ(doc.Store.HeldBytes(), CTextStore().HeldBytes());
        EXPECT_FALSE(doc.IsReadingAppended());
    }
}

// `count` lines "line NNNNNNN" ended by terminator, numbered from 0.
std::string NumberedLines(int count, const std::string& terminator, int digits = 7)
{
    std::string text;
    char number[32];
    for (int i = 0; i < count; ++i) {
        std::snprintf(number, sizeof(number), "%0*d", digits, i);
        text += "line " + std::string(number) + terminator;
    }
    return text;
}

std::int64_t Occurrences(const std::string& text, std::size_t end, const std::string& terminator)
{
    std::int64_t count = 0;
    for (std::size_t at = text.find(terminator);
         at != std::string::npos && at + terminator.size() <= end;
         at = text.find(terminator, at + terminator.size()))
        ++count;
    return count;
}

// A file larger than the cap opens at its end: the last part that fits, from a line boundary
// within the first half of the cap, and the store counts what lies before it.
TEST_F(DocumentTest, FileLargerThanTheCapOpensAtItsEnd)
{
    constexpr std::int64_t MIB = 1 << 20;
    struct Case
    {
        const char* Name;
        std::string Content;
        std::string Terminator;
        // Where the held text must begin; -1: at the first line boundary past the cut.
        std::int64_t Start;
        std::uint32_t MaxLogMiB = 1;
    };
    // Lines of 16 bytes put the cut (file length - 1 MiB) exactly on a line boundary.
    const std::string sixteen = NumberedLines(100000, "\n", 10);
    const std::string giantLine = "head\n" + std::string(3 * MIB, 'g') + "tail\n";
    const Case cases[] = {
        { "LF lines", NumberedLines(300000, "\n"), "\n", -1 },
        { "CR LF lines", NumberedLines(300000, "\r\n"), "\r\n", -1 },
        { "cut exactly at a line boundary", sixteen, "\n", std::ssize(sixteen) - MIB },
        // No boundary within half the cap: the text starts mid-line rather than hold less.
        { "a line longer than half the cap at the cut", giantLine, "\n",
            std::ssize(giantLine) - MIB },
        { "file within the cap", NumberedLines(1000, "\n"), "\n", 0 },
        // Read in pieces of 64 MiB, from where a sample of its end says the rest fits.
        { "a file read in several pieces", NumberedLines(6'800'000, "\n"), "\n", -1, 32 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        CSkimtrailDoc doc;
        doc.MaxLogMiB = c.MaxLogMiB;
        doc.BackgroundAfterMs = 60000;
        Open(doc, c.Content);
        const std::int64_t cap = c.MaxLogMiB * MIB;

        const auto size = std::ssize(c.Content);
        const std::int64_t start = doc.Store.DroppedBytes;
        EXPECT_EQ(doc.BytesRead, size);
        EXPECT_EQ(start + doc.Store.TextSize(), size);
        EXPECT_LE(doc.Store.TextSize(), cap);
        EXPECT_GE(doc.Store.TextSize(), std::min(size, cap / 2));
        if (c.Start >= 0) {
            EXPECT_EQ(start, c.Start);
        } else {
            ASSERT_GT(start, size - cap);
            EXPECT_EQ(c.Content.compare(static_cast<std::size_t>(start), 5, "line "), 0)
                << "the held text starts a line";
        }
        EXPECT_TRUE(StoredText(doc.Store) == c.Content.substr(static_cast<std::size_t>(start)));
        EXPECT_EQ(doc.Store.DroppedLines,
            Occurrences(c.Content, static_cast<std::size_t>(start), c.Terminator));
        ASSERT_EQ(doc.Store.FadeSlotCount, std::min<std::int64_t>(doc.Store.TextSize(), 1));
    }
}

// 2 GiB and more open at their end; the head is a hole in a sparse file, so that nothing
// near 2 GiB is allocated.
TEST_F(DocumentTest, FilesOfTwoGibibytesAndMoreOpenAtTheirEnd)
{
    const std::string head = "first\nsecond\n";
    const std::string tail = "\nlast but one\nlast\n";
    WriteLog(head);
    ASSERT_EQ(::truncate(NativePath(m_path).constData(), TWO_GIB + 7), 0);
    AppendToLog(tail);

    CSkimtrailDoc doc;
    doc.MaxLogMiB = 1;
    doc.BackgroundAfterMs = 60000;
    ASSERT_TRUE(doc.OnOpenDocument(m_path)) << doc.OpenError.toStdString();
    const std::int64_t size = TWO_GIB + 7 + std::ssize(tail);
    EXPECT_EQ(doc.BytesRead, size);
    EXPECT_EQ(doc.Store.DroppedBytes + doc.Store.TextSize(), size);
    EXPECT_EQ(doc.Store.TextSize(), 1 << 20);
    // The last MiB is zeros up to the tail: held from the cut, as no line ends near it.
    EXPECT_EQ(doc.Store.DroppedLines, 2);
    EXPECT_TRUE(StoredText(doc.Store).ends_with(tail));
}

// A log that grows past the cap keeps following: the oldest lines go, in large steps, and the
// store always holds the file's last bytes from a line boundary, with what lies before counted.
TEST_F(DocumentTest, GrowthPastTheCapDropsTheOldestLines)
{
    constexpr std::int64_t MIB = 1 << 20;
    const struct
    {
        const char* Name;
        int LinesPerPoll;
        int Polls;
    } cases[] = {
        { "steady growth", 15000, 20 },
        { "a burst several times the cap", 400000, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string content = NumberedLines(40000, "\n");
        const auto opened = std::ssize(content);
        CSkimtrailDoc doc;
        doc.MaxLogMiB = 1;
        Open(doc, content);
        int next = 40000;
        int drops = 0;
        for (int poll = 0; poll < c.Polls; ++poll) {
            std::string more;
            for (int i = 0; i < c.LinesPerPoll; ++i, ++next)
                more += "line " + std::to_string(next) + "\n";
            AppendToLog(more);
            content += more;
            while (doc.BytesRead < std::ssize(content)) {
                const std::int64_t dropped = doc.Store.DroppedBytes;
                ASSERT_TRUE(doc.ReadAppended());
                drops += doc.Store.DroppedBytes != dropped;
                const std::int64_t start = doc.Store.DroppedBytes;
                ASSERT_LE(doc.Store.TextSize(), MIB);
                ASSERT_EQ(start + doc.Store.TextSize(), doc.BytesRead);
                ASSERT_TRUE(start == 0 || content[static_cast<std::size_t>(start - 1)] == '\n');
                ASSERT_TRUE(StoredText(doc.Store)
                    == content.substr(static_cast<std::size_t>(start),
                        static_cast<std::size_t>(doc.Store.TextSize())));
                ASSERT_EQ(doc.Store.DroppedLines,
                    Occurrences(content, static_cast<std::size_t>(start), "\n"));
            }
        }
        EXPECT_GE(doc.Store.TextSize(), MIB / 2);
        // Each drop makes room for a quarter of the cap or more, not for one poll's bytes.
        EXPECT_LE(drops, static_cast<int>((std::ssize(content) - opened) / (MIB / 4)) + 1);
    }
}

// A log of more lines than the store indexes opens at its end and follows: the cap bounds lines
// as it bounds bytes, and the lines held keep the numbers they have in the file.
TEST_F(DocumentTest, LinesPastTheLineLimitDropAsBytesPastTheCapDo)
{
    constexpr std::int32_t MAX_LINES = 1000;
    const struct
    {
        const char* Name;
        std::string Terminator;
        int LinesPerPoll;
    } cases[] = {
        { "LF lines, steady growth", "\n", 300 },
        { "CR LF lines, steady growth", "\r\n", 300 },
        { "a burst several times the limit", "\n", 4000 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string content = NumberedLines(5 * MAX_LINES, c.Terminator, 3);
        CSkimtrailDoc doc;
        doc.MaxLines = MAX_LINES;
        std::string error;
        const auto expectHeldEnd = [&] {
            const std::int64_t start = doc.Store.DroppedBytes;
            EXPECT_LE(doc.Store.LineCount, MAX_LINES);
            EXPECT_GE(doc.Store.LineCount, MAX_LINES / 2);
            EXPECT_EQ(start + doc.Store.TextSize(), doc.BytesRead);
            EXPECT_EQ(content.compare(static_cast<std::size_t>(start), 5, "line "), 0)
                << "the held text starts a line";
            EXPECT_TRUE(StoredText(doc.Store)
                == content.substr(static_cast<std::size_t>(start),
                    static_cast<std::size_t>(doc.Store.TextSize())));
            EXPECT_EQ(doc.Store.DroppedLines,
                Occurrences(content, static_cast<std::size_t>(start), c.Terminator));
        };
        Open(doc, content);
        EXPECT_EQ(doc.BytesRead, std::ssize(content));
        expectHeldEnd();

        for (int poll = 0; poll < 10; ++poll) {
            const std::string more = NumberedLines(c.LinesPerPoll, c.Terminator, 3);
            AppendToLog(more);
            content += more;
            while (doc.BytesRead < std::ssize(content) && !HasFailure())
                ASSERT_TRUE(doc.ReadAppended()) << "still following";
            expectHeldEnd();
        }
        EXPECT_EQ(doc.DropReason(), QStringLiteral("to stay within the cap of 1,000 lines"));
    }
}

// A log past its budget drops its oldest text only as far as what its store holds in memory
// needs: whatever the store does with its text, either the held bytes stay within the budget
// or no more than the budget's worth of text is held, and text goes only while the held bytes
// come near the budget. A file that fits compressed is held whole.
TEST_F(DocumentTest, LogPastItsBudgetDropsOnlyWhatItsHeldBytesNeed)
{
    constexpr std::int64_t BUDGET = 1 << 20;
    std::string content = NumberedLines(300000, "\n");
    CSkimtrailDoc doc;
    doc.MaxLogMiB = 1;
    const auto expectWithinNeed = [&doc] {
        const CTextStore& store = doc.Store;
        EXPECT_TRUE(store.HeldBytes() <= BUDGET || store.TextSize() <= BUDGET)
            << store.HeldBytes() << " held for " << store.TextSize();
        EXPECT_TRUE(store.DroppedBytes == 0 || store.HeldBytes() > BUDGET / 2)
            << store.HeldBytes() << " held after dropping " << store.DroppedBytes;
    };
    Open(doc, content);
    EXPECT_EQ(doc.Store.DroppedBytes + doc.Store.TextSize(), std::ssize(content));
    expectWithinNeed();
    for (int poll = 0; poll < 10; ++poll) {
        const std::string more = NumberedLines(20000, "\n");
        AppendToLog(more);
        content += more;
        while (doc.BytesRead < std::ssize(content) && !HasFailure())
            ASSERT_TRUE(doc.ReadAppended());
        EXPECT_EQ(doc.Store.DroppedBytes + doc.Store.TextSize(), std::ssize(content));
        expectWithinNeed();
    }
}

TEST(DocumentCap, SettingBeyondTheStoreMeansTheStoresLimit)
{
    const struct
    {
        std::uint32_t MaxLogMiB;
        std::int64_t Cap;
    } cases[] = {
        { 0, CTextStore::MAX_TEXT_LENGTH },
        { 1, 1 << 20 },
        { 2047, std::int64_t { 2047 } << 20 },
        { 2048, CTextStore::MAX_TEXT_LENGTH },
        { 0xFFFFFFFF, CTextStore::MAX_TEXT_LENGTH },
    };
    for (const auto& c : cases) {
        CSkimtrailDoc doc;
        doc.MaxLogMiB = c.MaxLogMiB;
        EXPECT_EQ(doc.CapBytes(), c.Cap) << c.MaxLogMiB;
    }
}

// A writer faster than the poll: each poll reads a bounded slice, so that none freezes the
// window, and the polls that follow catch up with every byte in order.
TEST_F(DocumentTest, FastWriterIsFollowedInSlices)
{
    CSkimtrailDoc doc;
    Open(doc, "start\n");
    constexpr std::int64_t grown = std::int64_t { 100 } << 20;
    ASSERT_EQ(::truncate(NativePath(m_path).constData(), grown), 0);
    AppendToLog("end\n");
    const std::int64_t size = grown + 4;

    ASSERT_TRUE(doc.ReadAppended());
    EXPECT_LT(doc.BytesRead, size / 2);
    std::int64_t last = doc.BytesRead;
    while (doc.BytesRead < size) {
        ASSERT_TRUE(doc.ReadAppended());
        ASSERT_GT(doc.BytesRead, last);
        last = doc.BytesRead;
    }
    EXPECT_FALSE(doc.ReadAppended());
    EXPECT_EQ(doc.Store.TextSize(), size);
    EXPECT_EQ(std::string(doc.Store.TextRange(0, 6)), "start\n");
    EXPECT_EQ(std::string(doc.Store.TextRange(size - 5, 5)), std::string("\0end\n", 5));
    EXPECT_TRUE(doc.StartOverLines.empty());
}

class BackgroundReadTest : public DocumentTest
{
protected:
    // A log that takes a good while to read: a first read from it is still running when the
    // open returns with BackgroundAfterMs 0.
    void OpenInBackground(CSkimtrailDoc& doc)
    {
        m_content = NumberedLines(3'000'000, "\n");
        WriteLog(m_content);
        doc.BackgroundAfterMs = 0;
        ASSERT_TRUE(doc.OnOpenDocument(m_path)) << doc.OpenError.toStdString();
        ASSERT_TRUE(doc.IsReading());
    }

    std::string m_content;
};

TEST_F(BackgroundReadTest, WholeFileArrivesAsOneAppendAndThenPollingStarts)
{
    CSkimtrailDoc doc;
    QSignalSpy done(&doc, &CSkimtrailDoc::FirstReadDone);
    OpenInBackground(doc);
    AppendToLog("appended while reading\n");
    EXPECT_FALSE(doc.ReadAppended()) << "polling waits for the first read";
    EXPECT_GE(doc.ReadPercent(), 0);
    EXPECT_LE(doc.ReadPercent(), 100);
    EXPECT_EQ(doc.Store.TextSize(), 0);

    ASSERT_TRUE(done.wait(60000));
    EXPECT_TRUE(done.at(0).at(0).toBool());
    EXPECT_FALSE(doc.IsReading());
    EXPECT_EQ(doc.ReadPercent(), 100);
    ASSERT_EQ(doc.Store.FadeSlotCount, 1);
    EXPECT_EQ(doc.Store.FadeSlots[0]->Start, 0);
    // The worker may have seen the line appended after the open, or not: either way every
    // byte arrives once, in order.
    const std::string whole = m_content + "appended while reading\n";
    doc.ReadAppended();
    EXPECT_TRUE(StoredText(doc.Store) == whole);
    EXPECT_EQ(doc.BytesRead, std::ssize(whole));

    // Growth past the block the worker made: the handed-over store grows like any other.
    const std::string more(std::size_t { 48 } << 20, 'm');
    AppendToLog(more);
    while (doc.BytesRead < std::ssize(whole) + std::ssize(more))
        ASSERT_TRUE(doc.ReadAppended());
    EXPECT_EQ(doc.Store.TextSize(), std::ssize(whole) + std::ssize(more));
}

// Cancelling, or closing the document, stops the read and frees what it read; no news of it
// arrives afterwards.
TEST_F(BackgroundReadTest, CancelledReadLeavesNothingBehind)
{
    const struct
    {
        const char* Name;
        bool Destroyed;
        std::uint32_t MaxLogMiB; // 1: most of the read is counting the skipped head
    } cases[] = {
        { "read cancelled", false, 0 },
        { "document closed", true, 0 },
        { "cancelled while counting what is skipped", false, 1 },
        { "closed while counting what is skipped", true, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const bool destroyed = c.Destroyed;
        auto doc = std::make_unique<CSkimtrailDoc>();
        doc->MaxLogMiB = c.MaxLogMiB;
        QSignalSpy done(doc.get(), &CSkimtrailDoc::FirstReadDone);
        OpenInBackground(*doc);
        if (destroyed) {
            doc.reset();
            QCoreApplication::processEvents();
            continue;
        }
        doc->CancelReading();
        EXPECT_FALSE(doc->IsReading());
        QTest::qWait(50);
        EXPECT_EQ(done.count(), 0);
        EXPECT_EQ(doc->Store.TextSize(), 0);
        EXPECT_EQ(doc->Store.HeldBytes(), CTextStore().HeldBytes());
        EXPECT_EQ(doc->BytesRead, 0);
    }
}

// A path whose bytes are not UTF-8 opens by its own bytes and shows U+FFFD for them.
TEST_F(DocumentTest, PathThatIsNotUtf8OpensByItsOwnBytes)
{
    const QByteArray path = NativePath(m_dir.path()) + "/caf\xe9.log";
    {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "caf\xc3\xa9\n", 6), 6);
        ::close(fd);
    }
    CSkimtrailDoc doc;
    ASSERT_TRUE(doc.OnOpenNativePath(path)) << doc.OpenError.toStdString();
    EXPECT_EQ(doc.NativePath, path);
    EXPECT_EQ(doc.FilePath, m_dir.path() + QStringLiteral("/caf\ufffd.log"));
    EXPECT_EQ(StoredText(doc.Store), "caf\xc3\xa9\n");

    const int fd = ::open(path.constData(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "more\n", 5), 5);
    ::close(fd);
    EXPECT_TRUE(doc.ReadAppended());
    EXPECT_EQ(doc.BytesRead, 11);

    CSkimtrailDoc missing;
    EXPECT_FALSE(missing.OnOpenNativePath(NativePath(m_dir.path()) + "/gon\xe9.log"));
    EXPECT_EQ(missing.OpenError,
        QStringLiteral("Cannot open %1/gon\ufffd.log: No such file or directory.")
            .arg(m_dir.path()));
}

TEST_F(DocumentTest, OpenKeepsTheFilesModificationTime)
{
    WriteLog("old news\n");
    const timespec times[2] = { { 1'700'000'000, 0 }, { 1'700'000'000, 0 } };
    ASSERT_EQ(::utimensat(AT_FDCWD, NativePath(m_path).constData(), times, 0), 0);
    CSkimtrailDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(m_path));
    EXPECT_EQ(doc.ModifiedAtOpen, std::optional<std::time_t>(1'700'000'000));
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
    EXPECT_FALSE(first.IsReadingAppended() || second.IsReadingAppended());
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

} // namespace

namespace {

// What a poll told about the store: each change is announced before and said after.
struct SeenChange
{
    int Changing = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> Changed;
};

TEST_F(DocumentTest, EachChangeOfTheStoreIsAnnouncedAndSaysWhichLinesChanged)
{
    CSkimtrailDoc doc;
    doc.MaxLogMiB = 1;
    Open(doc, "one\ntwo\nthr");
    SeenChange seen;
    QObject::connect(&doc, &CSkimtrailDoc::StoreChanging, [&] {
        EXPECT_EQ(seen.Changing, static_cast<int>(seen.Changed.size())) << "not nested";
        ++seen.Changing;
    });
    QObject::connect(&doc, &CSkimtrailDoc::LinesChanged,
        [&](std::int32_t first, std::int32_t end) { seen.Changed.emplace_back(first, end); });

    // Nothing new: nothing said.
    EXPECT_FALSE(doc.ReadAppended());
    EXPECT_EQ(seen.Changing, 0);

    // The last line grows and more follow (the empty one after the last break included):
    // from the line that grew to the end.
    AppendToLog("ee\nfour\nfive\n");
    ASSERT_TRUE(doc.ReadAppended());
    ASSERT_EQ(seen.Changed, (std::vector<std::pair<std::int32_t, std::int32_t>> { { 2, 6 } }));

    // Past the cap the oldest lines go first: the range counts in the indexes after the drop.
    std::string more;
    for (int i = 0; i < 60000; ++i)
        more += "line " + std::to_string(i) + " of the growing log\n";
    AppendToLog(more);
    while (doc.ReadAppended()) { }
    ASSERT_GT(doc.Store.DroppedLines, 0);
    EXPECT_EQ(seen.Changing, static_cast<int>(seen.Changed.size()));
    EXPECT_EQ(seen.Changed.back().second, doc.Store.LineCount);
    EXPECT_GE(seen.Changed.back().first, 0);
    EXPECT_LT(seen.Changed.back().first, doc.Store.LineCount);
}

} // namespace
