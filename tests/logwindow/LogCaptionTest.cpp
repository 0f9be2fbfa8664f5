#include "logwindow/LogCaption.h"

#include "document/SkimtrailDoc.h"
#include "logwindow/FollowClock.h"
#include "logwindow/LogWindow.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace {

// `count` lines numbered from `first`.
QByteArray Lines(int first, int count)
{
    QByteArray text;
    for (int i = first; i < first + count; ++i)
        text += QByteArray("line ") + QByteArray::number(i).rightJustified(6, '0') + '\n';
    return text;
}

// The log window of a file of the test's own, its clock read by hand.
class LogCaptionTest : public ::testing::Test
{
protected:
    void Open(const QByteArray& content)
    {
        m_path = m_dir.filePath(QStringLiteral("app.log"));
        ASSERT_NO_FATAL_FAILURE(WriteFile(content, QIODevice::WriteOnly));
        auto document = std::make_unique<CSkimtrailDoc>();
        ASSERT_TRUE(document->OnOpenDocument(m_path));
        m_window = std::make_unique<CLogWindow>(std::move(document));
    }

    void WriteFile(const QByteArray& bytes, QIODevice::OpenMode mode)
    {
        QFile file(m_path);
        ASSERT_TRUE(file.open(mode));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QString Title() const { return m_window->Document()->GetTitle(); }
    void Read() { m_window->Clock().Read(); }
    CLogCaption& Caption() { return m_window->Caption(); }

    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<CLogWindow> m_window;
    std::time_t m_now = 1'700'000'000;
};

TEST_F(LogCaptionTest, TheCaptionTellsTheAgeOfTheLastGrowth)
{
    Open(Lines(0, 3));
    Caption().SetClock([this] { return m_now; });
    Caption().SetNow();
    const QString now = m_path + QStringLiteral(", Last Modified: Now");
    EXPECT_EQ(Caption().LastChange(), m_now);
    EXPECT_EQ(Title(), now);

    Read();
    EXPECT_EQ(Title(), now) << "within the first second";

    m_now += 61;
    Read();
    EXPECT_EQ(Title(), m_path + QStringLiteral(", Last Modified: 61 Seconds ago (1 min: 1 sec)"));
    const QString aged = Title();

    m_now -= 3600;
    Read();
    EXPECT_EQ(Title(), aged) << "clock set back";

    ASSERT_NO_FATAL_FAILURE(WriteFile(Lines(3, 1), QIODevice::Append));
    Read();
    EXPECT_EQ(Title(), now);
    EXPECT_EQ(Caption().LastChange(), m_now);

    // While no file is at the path the caption says so, and loses it when one is back.
    ASSERT_TRUE(QFile::rename(m_path, m_path + QStringLiteral(".1")));
    m_now += 2;
    Read();
    EXPECT_EQ(Title(), m_path + QStringLiteral(" (deleted), Last Modified: 2 Seconds ago"));
    ASSERT_NO_FATAL_FAILURE(WriteFile(Lines(4, 1), QIODevice::WriteOnly));
    Read();
    EXPECT_EQ(Title(), now);
}

// At open the age counts from the file's modification time when that lies in the past; a
// time in the future (a clock set back since) counts from now.
TEST_F(LogCaptionTest, AtOpenTheAgeCountsFromTheFilesModificationTime)
{
    const struct
    {
        const char* Name;
        int ModifiedSecondsAgo;
        const char* Age;
    } cases[] = {
        { "two days old", 172800, ", Last Modified: 1728" },
        { "modified in the future", -3600, ", Last Modified: Now" },
        { "just written", 0, ", Last Modified: Now" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        m_path = m_dir.filePath(QString::fromLatin1(c.Name));
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write("one\ntwo\n"), 8);
        // Written out first, or the close would make it new again.
        ASSERT_TRUE(file.flush());
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-c.ModifiedSecondsAgo),
            QFileDevice::FileModificationTime));
        file.close();
        auto document = std::make_unique<CSkimtrailDoc>();
        ASSERT_TRUE(document->OnOpenDocument(m_path));
        const CLogWindow window(std::move(document));
        const QString title = window.Document()->GetTitle();
        EXPECT_TRUE(title.startsWith(m_path + QString::fromLatin1(c.Age))) << title.toStdString();
    }
}

// Past the cap the caption says how much of the log is held, not the cap: a drop holds less.
TEST_F(LogCaptionTest, TheCaptionSaysHowMuchIsHeldAsItChanges)
{
    m_path = m_dir.filePath(QStringLiteral("capped.log"));
    const auto append = [this](int mebibytes) {
        QByteArray text;
        while (text.size() < (mebibytes << 20))
            text += "2024-05-01 a line of the log\n";
        ASSERT_NO_FATAL_FAILURE(WriteFile(text, QIODevice::Append));
    };
    append(10);
    auto document = std::make_unique<CSkimtrailDoc>();
    document->MaxLogMiB = 4;
    ASSERT_TRUE(document->OnOpenDocument(m_path));
    m_window = std::make_unique<CLogWindow>(std::move(document));
    EXPECT_TRUE(Title().startsWith(m_path + QStringLiteral(" (last 4 MiB), ")))
        << Title().toStdString();

    append(2);
    Read();
    EXPECT_TRUE(Title().startsWith(m_path + QStringLiteral(" (last 3 MiB), ")))
        << Title().toStdString();
}

// At open the age counts from the file's modification time when that lies in the past; a
// time in the future (a clock set back since) counts from now.
TEST_F(LogCaptionTest, AtOpenTheAgeCountsFromTheModificationTime)
{
    m_path = m_dir.filePath(QStringLiteral("old.log"));
    const struct
    {
        const char* Name;
        std::time_t Age;
        const char* Shown;
    } cases[] = {
        { "two days old", 172800, ", Last Modified: 1728" },
        { "modified in the future", -3600, ", Last Modified: Now" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("old\n");
        file.close();
        const std::time_t modified = std::time(nullptr) - c.Age;
        const timespec times[2] = { { modified, 0 }, { modified, 0 } };
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(m_path).constData(), times, 0), 0);

        auto document = std::make_unique<CSkimtrailDoc>();
        ASSERT_TRUE(document->OnOpenDocument(m_path));
        m_window = std::make_unique<CLogWindow>(std::move(document));
        EXPECT_TRUE(Title().startsWith(m_path + QString::fromUtf8(c.Shown)))
            << Title().toStdString();
        if (c.Age > 0) {
            EXPECT_EQ(Caption().LastChange(), modified);
            EXPECT_TRUE(Title().contains(QStringLiteral("(48 Hour: 0 min: ")));
        }
    }
}

// A tab has room for the file name and a short age, which moves on with the caption's.
TEST_F(LogCaptionTest, TheTabLabelIsTheFileNameAndTheShortAgeOfTheCaption)
{
    Open(Lines(0, 3));
    Caption().SetClock([this] { return m_now; });
    Caption().SetNow();
    EXPECT_EQ(Caption().TabLabel(), QStringLiteral("app.log, Now"));
    m_now += 61;
    Read();
    EXPECT_EQ(Caption().TabLabel(), QStringLiteral("app.log, 1 min"));
    ASSERT_TRUE(QFile::rename(m_path, m_path + QStringLiteral(".1")));
    m_now += 3600;
    Read();
    EXPECT_EQ(Caption().TabLabel(), QStringLiteral("app.log (deleted), 1 h 1 min"));
}

TEST(ShortAgeTest, GivesTheLargestUnitsThatTheAgeHas)
{
    const struct
    {
        long Elapsed;
        const char* Shown;
    } cases[] = {
        { 0, "Now" },
        { -5, "Now" },
        { 1, "1 s" },
        { 59, "59 s" },
        { 60, "1 min" },
        { 3599, "59 min" },
        { 3600, "1 h 0 min" },
        { 86399, "23 h 59 min" },
        { 2 * 86400 + 4 * 3600 + 59, "2 d 4 h" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShortAge(c.Elapsed), QString::fromLatin1(c.Shown)) << c.Elapsed;
}

} // namespace
