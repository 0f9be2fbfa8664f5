#include "source/JournalLine.h"

#include "fields/LineLevel.h"
#include "support/CaseName.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

// 2023-12-25 10:00:47 UTC.
constexpr std::int64_t CHRISTMAS_US = 1703498447000000;

// Runs a test in a time zone of its choosing.
class ZoneGuard
{
public:
    explicit ZoneGuard(const char* zone)
    {
        if (const char* before = std::getenv("TZ"))
            m_before = before;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneGuard()
    {
        if (m_before)
            setenv("TZ", m_before->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ZoneGuard(const ZoneGuard&) = delete;
    ZoneGuard& operator=(const ZoneGuard&) = delete;

private:
    std::optional<std::string> m_before;
};

JournalEntryFields Entry(std::string_view message)
{
    JournalEntryFields entry;
    entry.RealtimeUs = CHRISTMAS_US;
    entry.Host = "web1";
    entry.Identifier = "payments";
    entry.Pid = "4242";
    entry.Message = message;
    return entry;
}

std::string LineOf(const JournalEntryFields& entry)
{
    std::string line;
    CJournalLineWriter().Append(entry, line);
    return line;
}

struct LineCase
{
    const char* name;
    JournalEntryFields entry;
    const char* line;
};

class JournalLineTest : public ::testing::TestWithParam<LineCase>
{
};

const std::string BINARY("card\x01\x00number", 13);
const std::string KILOBYTES_OF_BINARY = std::string(1500, 'x') + '\x02';

JournalEntryFields With(JournalEntryFields entry, void (*change)(JournalEntryFields&))
{
    change(entry);
    return entry;
}

const LineCase LINE_CASES[] = {
    { "a whole entry", Entry("card declined"),
        "Dec 25 10:00:47 web1 payments[4242]: card declined\n" },
    { "no host, no identifier, no pid",
        With(Entry("boot"),
            [](JournalEntryFields& e) {
                e.Host = {};
                e.Identifier = {};
                e.Pid = {};
            }),
        "Dec 25 10:00:47 unknown: boot\n" },
    { "inner line breaks shown, the last one dropped", Entry("first\nsecond\nthird\n"),
        "Dec 25 10:00:47 web1 payments[4242]: first\u23cesecond\u23cethird\n" },
    { "a message of binary bytes by its size", Entry(BINARY),
        "Dec 25 10:00:47 web1 payments[4242]: [13B blob data]\n" },
    { "a larger binary message in KiB with a tenth cut", Entry(KILOBYTES_OF_BINARY),
        "Dec 25 10:00:47 web1 payments[4242]: [1.4K blob data]\n" },
    { "a message of broken UTF-8 as binary", Entry("caf\xc3"),
        "Dec 25 10:00:47 web1 payments[4242]: [4B blob data]\n" },
    { "UTF-8 and tabs as they are", Entry("caf\xc3\xa9\tpaid"),
        "Dec 25 10:00:47 web1 payments[4242]: caf\xc3\xa9\tpaid\n" },
    { "a host with a line break left out",
        With(Entry("x"), [](JournalEntryFields& e) { e.Host = "web\n1"; }),
        "Dec 25 10:00:47 payments[4242]: x\n" },
    { "the priority by its syslog name",
        With(Entry("card declined"), [](JournalEntryFields& e) { e.Priority = 3; }),
        "Dec 25 10:00:47 web1 payments[4242] <err>: card declined\n" },
    { "a priority past debug left out",
        With(Entry("x"), [](JournalEntryFields& e) { e.Priority = 8; }),
        "Dec 25 10:00:47 web1 payments[4242]: x\n" },
};

TEST_P(JournalLineTest, ShowsAnEntryAsJournalctlShowsIt)
{
    const ZoneGuard utc("UTC0");
    EXPECT_EQ(LineOf(GetParam().entry), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Entries, JournalLineTest, ::testing::ValuesIn(LINE_CASES), CaseName());

TEST(JournalLineWriterTest, WritesTheTimeOfTheLocalZoneAcrossMinutesAndDays)
{
    const ZoneGuard berlinWinter("CET-1");
    CJournalLineWriter writer;
    std::string moved;
    for (const std::int64_t seconds : { 0, 12, 73, 50 * 3600 }) {
        JournalEntryFields entry = Entry("x");
        entry.RealtimeUs = CHRISTMAS_US + seconds * 1000000;
        writer.Append(entry, moved);
    }
    EXPECT_EQ(moved,
        "Dec 25 11:00:47 web1 payments[4242]: x\n"
        "Dec 25 11:00:59 web1 payments[4242]: x\n"
        "Dec 25 11:02:00 web1 payments[4242]: x\n"
        "Dec 27 13:00:47 web1 payments[4242]: x\n");
}

TEST(JournalLineWriterTest, EachPriorityIsTheLevelOfItsLineWhateverTheMessageSays)
{
    const LineLevel levels[] = { LineLevel::Error, LineLevel::Error, LineLevel::Error,
        LineLevel::Error, LineLevel::Warning, LineLevel::Info, LineLevel::Info, LineLevel::Debug };
    for (int priority = 0; priority < 8; ++priority) {
        JournalEntryFields entry = Entry(priority < 4 ? "INFO: retrying" : "ERROR: gave up");
        entry.Priority = priority;
        const std::string line = LineOf(entry);
        EXPECT_EQ(LevelOfLine(line), levels[priority]) << line;
    }
}

} // namespace
