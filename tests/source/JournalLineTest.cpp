/*
 * Checks how one journal entry becomes a line of text, and how a field of an entry becomes a
 * search pattern that finds it again in such lines. The first half fills entries by hand, appends
 * them through the line writer under a fixed time zone and compares the exact text; it also reads
 * the level back out of finished lines. The second half makes a pattern from an entry and a field
 * name, compiles it as a regular expression and runs it over a line that should or should not
 * match. Both halves are driven mostly by tables, where a row is one case.
 */
#include "source/JournalLine.h"

#include "fields/LineLevel.h"
#include "support/CaseName.h"
#include "textstore/Matcher.h"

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
        // The value is copied into a string, because the pointer that getenv returns may no longer
        // hold once setenv changes the variable.
        if (const char* before = std::getenv("TZ"))
            m_before = before;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneGuard()
    {
        // A variable that was not set before is removed again, since an empty TZ is not the same
        // as none.
        if (m_before)
            setenv("TZ", m_before->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // A copy would put the old zone back a second time, perhaps in the middle of another guard's
    // life.
    ZoneGuard(const ZoneGuard&) = delete;
    ZoneGuard& operator=(const ZoneGuard&) = delete;

private:
    std::optional<std::string> m_before;
};

// A complete entry except for the priority, which is not set here. That is why the lines expected
// from it have no part such as <info>.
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
    // A fresh writer for each call, so no line can depend on one written before it.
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

// The length is given because the text has a zero byte inside, where a plain C string would end.
// 13 counts the twelve characters and the closing zero of the literal, hence [13B blob data]. This
// and the next constant must stay above LINE_CASES, which reads them while the file's globals are
// set up in order.
const std::string BINARY("card\x01\x00number", 13);
// 1501 bytes are 1.465 KiB. The tenth is cut and not rounded, so the line says 1.4K and not 1.5K.
const std::string KILOBYTES_OF_BINARY = std::string(1500, 'x') + '\x02';

// Changes its own copy of the entry, so a row of the table can alter a field or two in place.
JournalEntryFields With(JournalEntryFields entry, void (*change)(JournalEntryFields&))
{
    change(entry);
    return entry;
}

// Note what is left out and what is replaced. A missing identifier becomes "unknown", while a
// missing host or pid leaves no gap; a host with a line break is dropped whole. A message with
// control bytes or broken UTF-8 gives only its size, as "caf" with a lone lead byte gives 4B, but
// tabs and line breaks do not make it binary.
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

// One writer makes all four lines, so anything it keeps from one line to the next is put to the
// test. The steps stay within the minute (47 + 12 = 59), pass into a later one (47 + 73 = 120
// seconds, so 11:02:00) and go on for 50 hours into another day.
TEST(JournalLineWriterTest, WritesTheTimeOfTheLocalZoneAcrossMinutesAndDays)
{
    // In this notation the sign counts westward, so CET-1 is one hour ahead of UTC and 10:00:47
    // shows as 11:00:47.
    const ZoneGuard berlinWinter("CET-1");
    CJournalLineWriter writer;
    std::string moved;
    // The values are widened to 64 bits here; 180000 seconds in microseconds would not fit into 32
    // bits.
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

// The message always names another level than the priority: priorities 0 to 3 say INFO and must
// still be errors, 4 to 7 say ERROR and must not be. A level taken from the message would fail in
// each round.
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

namespace {

enum class RuleFinds
{
    Line, // the rule finds the line
    NotLine, // the rule is made but does not find the line
    NoRule, // the line does not show the field: no rule
};

struct JournalRuleCase
{
    const char* name;
    std::vector<SourceField> entry;
    const char* field;
    const char* line;
    RuleFinds finds;
};

// Carries a name and a command at once, and a unit. The line shows only the name, so asking for
// _COMM or _SYSTEMD_UNIT must give no rule.
const std::vector<SourceField> PAYMENT { { "_HOSTNAME", "web1" },
    { "SYSLOG_IDENTIFIER", "payments" }, { "_COMM", "java" }, { "_PID", "4242" },
    { "PRIORITY", "6" }, { "MESSAGE", "card declined" }, { "_SYSTEMD_UNIT", "payments.service" } };
const char* const PAYMENT_LINE = "Dec 25 10:00:47 web1 payments[4242] <info>: card declined";

// Most of the rows that must not match hold the value in the wrong place: web1 at the start of
// web10 or where the name stands, [4242] inside a message, <info> after the real <err>. The row
// with (1+1) needs the value to be escaped, since as a bare expression it would look for 11.
const JournalRuleCase RULE_CASES[] = {
    { "host", PAYMENT, "_HOSTNAME", PAYMENT_LINE, RuleFinds::Line },
    { "host of another line", PAYMENT, "_HOSTNAME",
        "Dec 25 10:00:47 web10 payments[4242] <info>: x", RuleFinds::NotLine },
    { "host as another line's name", PAYMENT, "_HOSTNAME", "Dec 25 10:00:47 web1 <info>: x",
        RuleFinds::NotLine },
    { "name", PAYMENT, "SYSLOG_IDENTIFIER", PAYMENT_LINE, RuleFinds::Line },
    { "name of a line without host", PAYMENT, "SYSLOG_IDENTIFIER", "Dec 25 10:00:47 payments: x",
        RuleFinds::Line },
    { "longer name", PAYMENT, "SYSLOG_IDENTIFIER", "Dec 25 10:00:47 web1 payments2[4242]: x",
        RuleFinds::NotLine },
    { "name in a message", PAYMENT, "SYSLOG_IDENTIFIER",
        "Dec 25 10:00:47 web1 cron: payments[1]: x", RuleFinds::NotLine },
    { "command when a name is given", PAYMENT, "_COMM", PAYMENT_LINE, RuleFinds::NoRule },
    { "command without a name", { { "_COMM", "cron" }, { "MESSAGE", "tick" } }, "_COMM",
        "Dec 25 10:00:48 web1 cron: tick", RuleFinds::Line },
    { "process", PAYMENT, "_PID", PAYMENT_LINE, RuleFinds::Line },
    { "process in a message", PAYMENT, "_PID", "Dec 25 10:00:47 web1 payments[42]: pid [4242]: x",
        RuleFinds::NotLine },
    { "priority", PAYMENT, "PRIORITY", PAYMENT_LINE, RuleFinds::Line },
    { "priority in a message", PAYMENT, "PRIORITY",
        "Dec 25 10:00:47 web1 payments[4242] <err>: said <info>: x", RuleFinds::NotLine },
    { "message", PAYMENT, "MESSAGE", PAYMENT_LINE, RuleFinds::Line },
    { "longer message", PAYMENT, "MESSAGE",
        "Dec 25 10:00:47 web1 payments[4242] <info>: card declined twice", RuleFinds::NotLine },
    { "message of lines",
        { { "SYSLOG_IDENTIFIER", "pg" }, { "MESSAGE", "slow (1+1)\n  select\n" } }, "MESSAGE",
        "Dec 25 10:00:49 pg: slow (1+1)\u23ce  select", RuleFinds::Line },
    { "message of bytes", { { "SYSLOG_IDENTIFIER", "x" }, { "MESSAGE", "\x01\x02" } }, "MESSAGE",
        "Dec 25 10:00:50 x: [2B blob data]", RuleFinds::NoRule },
    { "unit", PAYMENT, "_SYSTEMD_UNIT", PAYMENT_LINE, RuleFinds::NoRule },
};

class JournalRuleTest : public ::testing::TestWithParam<JournalRuleCase>
{
};

TEST_P(JournalRuleTest, FindsAFieldWhereTheLineShowsIt)
{
    const JournalRuleCase& c = GetParam();
    const std::string pattern = JournalFieldRulePattern(c.entry, c.field);
    // No rule is an empty pattern. The test must end here, as there is nothing to compile or to
    // run.
    if (c.finds == RuleFinds::NoRule) {
        EXPECT_EQ(pattern, "");
        return;
    }
    const MatcherResult made = MakeMatcher(pattern, PatternKind::Regex, true);
    ASSERT_NE(made.Matcher, nullptr) << pattern << ": " << made.Error;
    MatchHit hit;
    // Compares two truths, so a row marked NotLine fails when the pattern does match, just as a
    // Line row fails when it does not.
    EXPECT_EQ(made.Matcher->Next(c.line, 0, hit) == MatchStatus::Hit, c.finds == RuleFinds::Line)
        << pattern;
}

INSTANTIATE_TEST_SUITE_P(Fields, JournalRuleTest, ::testing::ValuesIn(RULE_CASES), CaseName());

} // namespace
