/*
 * Runs the journal feed against real journal files and compares the text it gives with the lines
 * expected. Each test builds entries, has them written to a temporary folder, opens a feed on the
 * file or the folder, and waits until the collected text or the feed's state is as wanted. The
 * fixture switches the process to UTC first, because lines carry local time. Further tests look up
 * the fields behind a line, write more entries while the feed is open, limit how much is read, and
 * damage or withhold the file.
 */
#include "source/JournalFeed.h"

#include "FeedWait.h"
#include "JournalWriter.h"
#include "support/CaseName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

// 2023-12-25 10:00:47 UTC.
constexpr std::int64_t CHRISTMAS_US = 1703498447000000;

// The time is the base time plus whole seconds, so second 3 is shown as 10:00:50. The factor is
// widened to 64 bits before it is multiplied into microseconds.
ExportEntry Logged(int second, std::vector<std::pair<std::string, std::string>> fields)
{
    return ExportEntry { CHRISTMAS_US + std::int64_t { second } * 1000000, std::move(fields) };
}

ExportEntry Payment(int second, const std::string& message)
{
    return Logged(second,
        { { "_HOSTNAME", "web1" }, { "SYSLOG_IDENTIFIER", "payments" }, { "_PID", "4242" },
            { "PRIORITY", "6" }, { "MESSAGE", message } });
}

// Builds by hand the line that Payment with the same arguments must give; its PRIORITY of 6 is
// what shows as <info>. The seconds are added to 47 without a carry into the minutes, so second
// must stay between 0 and 12.
std::string PaymentLine(int second, const std::string& message)
{
    return "Dec 25 10:00:" + std::to_string(47 + second) + " web1 payments[4242] <info>: " + message
        + '\n';
}

// The value of the field named name among fields; "(none)" when there is none.
std::string ValueIn(const std::vector<SourceField>& fields, const std::string& name)
{
    // The first field of that name wins when an entry has several.
    for (const SourceField& field : fields) {
        if (field.Name == name)
            return field.Value;
    }
    return "(none)";
}

// Journals written in a folder of the test's own, read in UTC.
class JournalFeedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!CanWriteJournals())
            GTEST_SKIP() << "systemd-journal-remote is not installed (tools/install-deps.sh "
                            "installs it)";
        ASSERT_TRUE(m_folder.isValid());
        if (const char* zone = std::getenv("TZ"))
            m_zone = zone;
        // The tests spell out clock times, so the zone must be fixed before a feed writes a line.
        // tzset makes the C library take up the new value, as localtime_r need not read TZ again
        // by itself.
        setenv("TZ", "UTC0", 1);
        tzset();
    }
    void TearDown() override
    {
        if (m_zone)
            setenv("TZ", m_zone->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    QString PathOf(const char* name) const { return m_folder.filePath(QString::fromLatin1(name)); }

    void Write(const QString& path, const std::vector<ExportEntry>& entries)
    {
        std::string error;
        ASSERT_TRUE(WriteJournal(path, ExportText(entries), error)) << error;
    }

    // The second argument is the name that error messages use for the source, as the bad path
    // tests expect it. Without newestBytes no limit is handed to the feed.
    static std::unique_ptr<CJournalFeed> Open(
        const QString& path, std::optional<std::int64_t> newestBytes = std::nullopt)
    {
        return std::make_unique<CJournalFeed>(
            QFile::encodeName(path), "journal: " + path.toStdString(), newestBytes);
    }

    // Waits until the whole text gathered so far equals expected, not just its end. A caller that
    // goes on with the same text must therefore pass the earlier lines again, as the growth test
    // does.
    static bool Reads(CJournalFeed& feed, FeedText& text, const std::string& expected)
    {
        return TakeUntil(feed, text, [&] { return text.Text == expected; });
    }

private:
    QTemporaryDir m_folder;
    std::optional<std::string> m_zone;
};

// The entries cover the choices made for a line. _COMM stands in when there is no
// SYSLOG_IDENTIFIER but loses to it when both are there (pg, not postgres), and SYSLOG_PID stands
// in for a missing _PID. The last entry arrived at 10:00:51, but its source time is 3600 seconds
// before the base, so it shows 09:00:47 and still stays last: the order is that of the entries,
// not of the times shown.
TEST_F(JournalFeedTest, ShowsTheEntriesInTheirOrderOneLineEach)
{
    const QString path = PathOf("app.journal");
    Write(path,
        { Payment(0, "card declined"),
            Logged(1, { { "_HOSTNAME", "web1" }, { "_COMM", "cron" }, { "MESSAGE", "tick" } }),
            Logged(2,
                { { "_HOSTNAME", "db1" }, { "SYSLOG_IDENTIFIER", "pg" }, { "_COMM", "postgres" },
                    { "SYSLOG_PID", "77" }, { "PRIORITY", "4" },
                    { "MESSAGE", "slow query\n  select 1\n" } }),
            Logged(
                3, { { "SYSLOG_IDENTIFIER", "x" }, { "MESSAGE", std::string("\x01\x02\x03", 3) } }),
            Logged(4,
                { { "SYSLOG_IDENTIFIER", "late" },
                    { "_SOURCE_REALTIME_TIMESTAMP", std::to_string(CHRISTMAS_US - 3600000000) },
                    { "MESSAGE", "written an hour before it arrived" } }) });
    const auto feed = Open(path);
    FeedText text;
    const std::string expected = PaymentLine(0, "card declined")
        + "Dec 25 10:00:48 web1 cron: tick\n"
          "Dec 25 10:00:49 db1 pg[77] <warning>: slow query\u23ce  select 1\n"
          "Dec 25 10:00:50 x: [3B blob data]\n"
          "Dec 25 09:00:47 late: written an hour before it arrived\n";
    EXPECT_TRUE(Reads(*feed, text, expected)) << text.Text;
    // The text can be complete before the feed reports that it is live, so the state gets a wait
    // of its own.
    EXPECT_TRUE(TakeUntil(*feed, text, [&] { return feed->State() == FeedState::Live; }));
    EXPECT_EQ(feed->Percent(), 100);
    EXPECT_EQ(feed->Error(), "");
}

// A line's entry is looked up with every field it has, also those its line does not show;
// an entry without a message makes no line and takes no line's place.
TEST_F(JournalFeedTest, GivesEachLineTheFieldsOfItsEntry)
{
    const QString path = PathOf("app.journal");
    ExportEntry first = Payment(0, "one");
    first.Fields.push_back({ "_SYSTEMD_UNIT", "payments.service" });
    first.Fields.push_back({ "REQUEST", "line one\nline two" });
    Write(path,
        { first, Logged(1, { { "SYSLOG_IDENTIFIER", "quiet" }, { "CODE_LINE", "12" } }),
            Payment(2, "three") });
    const auto feed = Open(path);
    FeedText text;
    ASSERT_TRUE(Reads(*feed, text, PaymentLine(0, "one") + PaymentLine(2, "three"))) << text.Text;

    std::vector<SourceField> fields;
    std::string why;
    ASSERT_TRUE(feed->LineFields(0, fields, why)) << why;
    EXPECT_EQ(ValueIn(fields, "MESSAGE"), "one");
    EXPECT_EQ(ValueIn(fields, "_SYSTEMD_UNIT"), "payments.service");
    // The lookup gives the value with its real line break, not with the sign that a line shows in
    // its place.
    EXPECT_EQ(ValueIn(fields, "REQUEST"), "line one\nline two");
    EXPECT_EQ(ValueIn(fields, "_HOSTNAME"), "web1");
    ASSERT_TRUE(feed->LineFields(1, fields, why)) << why;
    EXPECT_EQ(ValueIn(fields, "MESSAGE"), "three");
    EXPECT_EQ(ValueIn(fields, "CODE_LINE"), "(none)");
    EXPECT_FALSE(feed->LineFields(2, fields, why));
    EXPECT_NE(why, "");
}

struct GrowthCase
{
    const char* name;
    // Where the later entries are written: the same file, or another one in the folder.
    const char* laterFile;
};

class JournalGrowthTest : public JournalFeedTest, public ::testing::WithParamInterface<GrowthCase>
{
};

const GrowthCase GROWTH_CASES[] = {
    { "more entries in the same file", "app.journal" },
    { "a second file in the folder", "later.journal" },
};

// Opens the feed on two entries, waits until it is live, then writes two more and expects them
// below the first two without a loss or a repeat. Waiting for Live first makes sure that the later
// entries come by following and not by the first read.
TEST_P(JournalGrowthTest, FollowsEntriesWrittenAfterItWasOpened)
{
    const QString first = PathOf("app.journal");
    Write(first, { Payment(0, "one"), Payment(1, "two") });
    const bool sameFile = std::string_view(GetParam().laterFile) == "app.journal";
    // A second file can only be noticed when the feed is opened on the folder, so that case passes
    // the folder of the first file and not the file itself.
    const auto feed = Open(sameFile ? first : QFileInfo(first).path());
    FeedText text;
    ASSERT_TRUE(Reads(*feed, text, PaymentLine(0, "one") + PaymentLine(1, "two"))) << text.Text;
    ASSERT_TRUE(TakeUntil(*feed, text, [&] { return feed->State() == FeedState::Live; }));

    std::vector<SourceField> fields;
    std::string why;
    // This lookup stands between the two writes, so the text expected afterwards also shows that
    // looking up an earlier line does not disturb the following.
    ASSERT_TRUE(feed->LineFields(1, fields, why)) << why;
    EXPECT_EQ(ValueIn(fields, "MESSAGE"), "two");

    // With the name of the first file this adds to the existing journal, otherwise it makes a new
    // one beside it.
    Write(PathOf(GetParam().laterFile), { Payment(2, "three"), Payment(3, "four") });
    EXPECT_TRUE(Reads(*feed, text,
        PaymentLine(0, "one") + PaymentLine(1, "two") + PaymentLine(2, "three")
            + PaymentLine(3, "four")))
        << text.Text;
    EXPECT_EQ(feed->State(), FeedState::Live);
    ASSERT_TRUE(feed->LineFields(3, fields, why)) << why;
    EXPECT_EQ(ValueIn(fields, "MESSAGE"), "four");
}

INSTANTIATE_TEST_SUITE_P(
    Journals, JournalGrowthTest, ::testing::ValuesIn(GROWTH_CASES), CaseName());

TEST_F(JournalFeedTest, ReadsOnlyTheNewestEntriesThatFitWhenAskedTo)
{
    const QString path = PathOf("app.journal");
    std::vector<ExportEntry> entries;
    for (int second = 0; second < 10; ++second)
        entries.push_back(Payment(second, "entry " + std::to_string(second)));
    Write(path, entries);
    const std::string line = PaymentLine(9, "entry 9");
    // Room for three lines and a half: the three newest.
    const auto feed = Open(path, std::int64_t(line.size() * 7 / 2));
    FeedText text;
    EXPECT_TRUE(Reads(*feed, text,
        PaymentLine(7, "entry 7") + PaymentLine(8, "entry 8") + PaymentLine(9, "entry 9")))
        << text.Text;
    EXPECT_TRUE(TakeUntil(*feed, text, [&] { return feed->State() == FeedState::Live; }));
}

// Writes 200 entries and spoils a stretch of bytes that begins in the middle one. The 100 lines
// before it must all be there in order and the very last entry must still be reached; how many are
// lost in between is left open, as it depends on what the stretch hits.
TEST_F(JournalFeedTest, ADamagedFileShowsWhatCanBeReadOfItInOrderAndFollowsOn)
{
    const QString path = PathOf("app.journal");
    std::vector<ExportEntry> entries;
    std::string before;
    for (int entry = 0; entry < 200; ++entry) {
        // The seconds start again after every ten entries, so the times go back from 10:00:56 to
        // 10:00:47. The lines are expected as they were written, not sorted by time.
        entries.push_back(Payment(entry % 10, "entry " + std::to_string(entry)));
        if (entry < 100)
            before += PaymentLine(entry % 10, "entry " + std::to_string(entry));
    }
    Write(path, entries);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    const qsizetype damaged = bytes.indexOf("MESSAGE=entry 100");
    // The search gives -1 when the message does not stand in the file as plain text. The test must
    // stop then, or the loop would start at a wrong index.
    ASSERT_GT(damaged, 0);
    // XOR with a value other than zero changes every byte it meets, so nothing in the stretch
    // stays intact by chance. The length of the file does not change, and the bytes are written
    // back from its start.
    for (qsizetype at = damaged; at < damaged + 3000; ++at)
        bytes[at] = static_cast<char>(bytes[at] ^ 0x5a);
    file.seek(0);
    file.write(bytes);
    file.close();

    const auto feed = Open(path);
    FeedText text;
    ASSERT_TRUE(TakeUntil(*feed, text, [&] { return feed->State() != FeedState::Connecting; }));
    // Takes what may have come between the last look and the change of state, before the text is
    // compared.
    text.Take(*feed);
    EXPECT_EQ(feed->State(), FeedState::Live) << feed->Error();
    EXPECT_EQ(text.Text.substr(0, before.size()), before);
    EXPECT_TRUE(text.Text.ends_with(PaymentLine(199 % 10, "entry 199"))) << text.Text;
}

struct BadPathCase
{
    const char* name;
    // Makes what the path names; null: nothing.
    void (*make)(const QString& path);
    const char* reason;
};

const BadPathCase BAD_PATH_CASES[] = {
    { "missing", nullptr, "No such file or directory" },
    { "not a journal",
        [](const QString& path) {
            std::ofstream log(path.toStdString());
            for (int line = 0; line < 100; ++line)
                log << "Dec 25 10:00:47 web1 app: plain text\n";
        },
        "it is damaged, or not a journal file" },
    { "truncated",
        [](const QString& path) {
            std::string error;
            // A fatal assertion returns without a value, which compiles here because the lambda
            // returns void.
            ASSERT_TRUE(WriteJournal(path, ExportText({ Payment(0, "one") }), error)) << error;
            // Keeps the first 4096 bytes, so the file still begins as a journal does. That is why
            // the reason differs from the one for plain text.
            QFile::resize(path, 4096);
        },
        "it is truncated or damaged" },
};

class JournalBadPathTest : public JournalFeedTest, public ::testing::WithParamInterface<BadPathCase>
{
};

TEST_P(JournalBadPathTest, FailsNamingThePathAndTheReason)
{
    const QString path = PathOf("app.journal");
    if (GetParam().make)
        GetParam().make(path);
    const auto feed = Open(path);
    FeedText text;
    // Waiting for the feed to stop growing, not for Failed, means that a feed ending in some other
    // state fails at the next check and not by running out of time.
    ASSERT_TRUE(TakeUntil(*feed, text, [&] { return !feed->Grows(); }));
    EXPECT_EQ(feed->State(), FeedState::Failed);
    EXPECT_EQ(feed->Error(),
        "Cannot open journal: " + path.toStdString() + ": " + GetParam().reason + ".");
    EXPECT_EQ(text.Text, "");
}

INSTANTIATE_TEST_SUITE_P(
    Journals, JournalBadPathTest, ::testing::ValuesIn(BAD_PATH_CASES), CaseName());

} // namespace
