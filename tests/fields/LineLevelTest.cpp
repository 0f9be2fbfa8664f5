/*
 * Checks how a severity is read from a log line by LevelOfLine and from a single field value by
 * LevelOfValue. One parameterized test serves four tables: level words in line headers, one-letter
 * levels, levels in structured fields, and words that merely resemble a level. The tables belong
 * together, since loosening the detection for one format easily turns a look-alike into a false
 * hit. A second fixture covers bare values, including the numeric scales of syslog and pino.
 */
#include "fields/LineLevel.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

// Short names for the tables. The levels are coarse: fatal, critical, alert and emergency count as
// Error, notice as Info, trace and verbose as Debug.
constexpr auto NONE = LineLevel::None;
constexpr auto DEBUG = LineLevel::Debug;
constexpr auto INFO = LineLevel::Info;
constexpr auto WARNING = LineLevel::Warning;
constexpr auto ERROR = LineLevel::Error;

struct LevelCase
{
    std::string name;
    std::string line;
    LineLevel level;
};

// Makes a failing case show up by its name in GoogleTest's output.
void PrintTo(const LevelCase& c, std::ostream* os)
{
    *os << c.name;
}

// Instantiated four times below, so each instantiation needs a prefix of its own to keep the test
// names apart.
class LineLevelTable : public testing::TestWithParam<LevelCase>
{
};

TEST_P(LineLevelTable, FindsTheLevelTheLineNames)
{
    const LevelCase& c = GetParam();
    EXPECT_EQ(LevelOfLine(c.line), c.level);
}

// Filler without a level word, long enough to push an ERROR behind it out of the header: after the
// 28 bytes of time and worker name, the word starts at byte 129.
const std::string PROSE(100, 'x');

// A word in capitals counts when it stands free, as in "WARN [main]". In lower or mixed case it
// has to be set off by brackets, a colon, bars or tabs, which separates "info: Microsoft" from
// ordinary prose. The first level found decides, so "INFO request failed with ERROR 500" is Info.
// In the edge case the word takes up bytes 95 to 99 and still belongs to the header.
INSTANTIATE_TEST_SUITE_P(Headers, LineLevelTable,
    testing::Values(LevelCase { "Bracketed", "[ERROR] disk full", ERROR },
        LevelCase { "AfterATimestamp", "2024-06-11 10:00:00,123 WARN [main] slow", WARNING },
        LevelCase { "Log4jThreadFirst", "2024-06-11 10:00:00,123 [pool-1] DEBUG c.x.Y - a", DEBUG },
        LevelCase {
            "SyslogLowerCaseWithColon", "Dec 25 10:00:47 web1 sshd[123]: error: no key", ERROR },
        LevelCase { "Nginx", "2024/06/11 10:00:00 [error] 12#0: *3 open() failed", ERROR },
        LevelCase {
            "ApacheModuleAndLevel", "[Tue Jun 11 10:00:00 2024] [core:warn] [pid 1] x", WARNING },
        LevelCase { "RustEnvLogger", "[2024-06-11T10:00:00Z INFO  app::net] listening", INFO },
        LevelCase { "PythonDefault", "WARNING:root:low disk", WARNING },
        LevelCase { "SerilogShortName", "[10:00:00 WRN] retrying", WARNING },
        LevelCase { "DotnetConsole", "info: Microsoft.Hosting.Lifetime[0]", INFO },
        LevelCase { "TabSeparated", "2024-06-11T10:00:00.000Z\tdebug\tmain.go:12\tready", DEBUG },
        LevelCase { "AngleBrackets", "<warn> low memory", WARNING },
        LevelCase { "Parentheses", "(notice) rotated", INFO },
        LevelCase { "BarSeparated", "10:00:00|trace|worker|tick", DEBUG },
        LevelCase { "Fatal", "FATAL out of memory", ERROR },
        LevelCase { "Critical", "2024-06-11 CRITICAL db down", ERROR },
        LevelCase { "Crit", "CRIT x", ERROR }, LevelCase { "Alert", "ALERT: x", ERROR },
        LevelCase { "Emerg", "EMERG x", ERROR }, LevelCase { "Verbose", "VERBOSE x", DEBUG },
        LevelCase { "AnyCaseWhenSetOff", "[Warning] x", WARNING },
        LevelCase { "InformationIsInfo", "INFORMATION: service started", INFO },
        LevelCase { "InformationSetOff", "Information: service started", INFO },
        LevelCase { "FirstLevelWins", "10:00 INFO request failed with ERROR 500", INFO },
        LevelCase { "LevelWordAtTheHeaderEdge", std::string(95, ' ') + "ERROR", ERROR }),
    CaseName());

// A single letter needs firm surroundings to count. The glog form wants exactly four digits after
// it, so E1225 is a level and E12345 is not. The logcat form wants two numbers before it, so "1234
// 1235 I" is Info while "step 2 E" is nothing. In the last case the tag fills the whole window,
// its colon lies outside, and no level is given.
INSTANTIATE_TEST_SUITE_P(Letters, LineLevelTable,
    testing::Values(LevelCase { "GlogError", "E1225 10:00:47.123456  1234 main.cc:12] x", ERROR },
        LevelCase { "GlogWarning", "W1225 10:00:47.123456  1234 main.cc:12] x", WARNING },
        LevelCase { "GlogInfo", "I1225 10:00:47.123456  1234 main.cc:12] x", INFO },
        LevelCase { "GlogFatal", "F1225 10:00:47.123456  1234 main.cc:12] x", ERROR },
        LevelCase { "AndroidBrief", "E/ActivityManager( 1234): crash", ERROR },
        LevelCase { "AndroidTimeFormat", "12-25 10:00:47.123 W/Tag: slow", WARNING },
        LevelCase { "LogcatThreadTime", "12-25 10:00:47.123  1234  1235 I Tag: up", INFO },
        LevelCase { "LogcatThreadTimeDebug", "12-25 10:00:47.123  1234  1235 D Tag: x", DEBUG },
        LevelCase { "PronounIsNoLevel", "2024-06-11 I think so", NONE },
        LevelCase { "SlashWordIsNoLevel", "A/B test: started", NONE },
        LevelCase { "GlogNeedsFourDigits", "E12345 x", NONE },
        LevelCase { "SingleLetterAfterOneNumber", "step 2 E is done", NONE },
        LevelCase { "AndroidTagEndingPastTheWindow",
            "E/" + std::string(LEVEL_FIELD_BYTES, 'x') + ": crash", NONE }),
    CaseName());

// A syslog priority is the facility times 8 plus the severity: 14 is 1 * 8 + 6, thus Info, and 191
// is 23 * 8 + 7, thus Debug and the highest valid one, so 999 gives nothing. Numbers in a level
// field follow either scale: 3 is the syslog error, 30 the pino info. In JSON and logfmt the key
// decides, so level words inside a message are passed over, as is a level beyond the first
// LEVEL_FIELD_BYTES.
INSTANTIATE_TEST_SUITE_P(Fields, LineLevelTable,
    testing::Values(LevelCase { "SyslogPriority", "<3>kernel: oops", ERROR },
        LevelCase { "SyslogPriorityWithFacility", "<14>Jun 11 10:00:00 app: x", INFO },
        LevelCase { "SyslogPriorityDebug", "<191>x", DEBUG },
        LevelCase { "SyslogPriorityWarning", "<4>x", WARNING },
        LevelCase { "PriorityOutOfRange", "<999>x", NONE },
        LevelCase { "LogfmtLevel", "ts=2024-06-11T10:00:00Z level=warn msg=slow", WARNING },
        LevelCase { "LogfmtQuotedLevel", R"(ts=1 level="error" msg=x)", ERROR },
        LevelCase { "LogfmtSeverityInCapitals", "severity=ERROR msg=x", ERROR },
        LevelCase { "LogfmtLvl", "lvl=dbg msg=x", DEBUG },
        LevelCase { "LogfmtSyslogNumber", "level=3 msg=x", ERROR },
        LevelCase { "LogfmtPinoNumber", "level=30 msg=x", INFO },
        LevelCase { "LogfmtLevelInsideAMessageIsNone", R"(msg="level=error seen" a=1)", NONE },
        LevelCase { "JsonLevel", R"({"level":"error","msg":"x"})", ERROR },
        LevelCase { "JsonSeverityAfterOtherKeys", R"({"ts":1, "severity" : "WARNING"})", WARNING },
        LevelCase { "JsonSerilogLevel", R"({"@t":"x","Level":"Information"})", INFO },
        LevelCase { "JsonPinoNumber", R"({"level":50,"msg":"x"})", ERROR },
        LevelCase { "JsonSyslogNumber", R"({"level":7})", DEBUG },
        LevelCase { "JsonEcsDottedKey", R"({"log.level":"warn"})", WARNING },
        LevelCase { "JsonNestedLevel", R"({"log":{"level":"debug"}})", DEBUG },
        LevelCase { "JsonMessageWordsDoNotCount", R"({"msg":"ERROR in x","level":"info"})", INFO },
        LevelCase { "JsonMessageOnly", R"({"msg":"[ERROR] level: error"})", NONE },
        LevelCase { "JsonLevelAsAValueIsNoKey", R"({"field":"level","x":"error"})", NONE },
        LevelCase { "JsonUnknownLevel", R"({"level":"loud"})", NONE },
        LevelCase { "JsonLevelPastTheWindow",
            R"({"msg":")" + std::string(LEVEL_FIELD_BYTES, 'x') + R"(","level":"error"})", NONE }),
    CaseName());

// A level word must be a whole word, which rules out plurals, identifiers with underscores and
// parts of paths or package names. As a value it counts only under a level key, so "status=error"
// gives None. "Information" here differs from the case in the first table just by the missing
// colon.
INSTANTIATE_TEST_SUITE_P(LookAlikes, LineLevelTable,
    testing::Values(LevelCase { "Plural", "ERRORS: 0", NONE },
        LevelCase { "CountersInAMessage", "sync done errors=0 warnings=0", NONE },
        LevelCase { "Identifier", "error_count=3 handled", NONE },
        LevelCase { "ConstantName", "ERR_CONNECTION_REFUSED while loading", NONE },
        LevelCase { "LongerWord", "INFOS DEBUGGING WARNINGS", NONE },
        LevelCase { "ValueOfAnotherKey", "status=error code=7", NONE },
        LevelCase { "PathPart", "opened /var/log/error.log", NONE },
        LevelCase { "PackageName", "com.example.error.Handler started", NONE },
        LevelCase { "LowerCaseInProse", "request finished, retrying after error", NONE },
        LevelCase { "CapitalisedInProse", "Information about the release", NONE },
        LevelCase { "Quoted", R"(said "ERROR" twice)", NONE },
        LevelCase { "DeepInTheMessage", "2024-06-11 10:00:00 worker: " + PROSE + " ERROR", NONE },
        LevelCase { "WordJustPastTheHeader", std::string(LEVEL_HEADER_BYTES, ' ') + "ERROR", NONE },
        LevelCase { "Empty", "", NONE }, LevelCase { "UnclosedQuote", R"(" ERROR)", NONE }),
    CaseName());

struct ValueCase
{
    std::string name;
    std::string value;
    LineLevel level;
};

void PrintTo(const ValueCase& c, std::ostream* os)
{
    *os << c.name;
}

class LevelValueTable : public testing::TestWithParam<ValueCase>
{
};

// The value comes without its line, so nothing around it has to set the word off: plain "warning"
// is enough here, though it would not be in prose.
TEST_P(LevelValueTable, NamesTheLevelOfAFieldValue)
{
    const ValueCase& c = GetParam();
    EXPECT_EQ(LevelOfValue(c.value), c.level);
}

// The numbers 0 to 7 are read as syslog severities and the tens from 10 to 60 as pino levels, so 5
// is Info and 40 is Warning. What lies on neither scale, such as 8 or 300, gives None. The whole
// value has to fit: 3.5 must not pass as the 3 of a syslog error. Surrounding spaces and letter
// case do not matter.
INSTANTIATE_TEST_SUITE_P(Values, LevelValueTable,
    testing::Values(ValueCase { "Name", "warning", WARNING },
        ValueCase { "AnyCase", "DeBuG", DEBUG }, ValueCase { "SpacesAround", " info ", INFO },
        ValueCase { "SyslogEmergency", "0", ERROR }, ValueCase { "SyslogNotice", "5", INFO },
        ValueCase { "SyslogDebug", "7", DEBUG }, ValueCase { "PinoTrace", "10", DEBUG },
        ValueCase { "PinoWarn", "40", WARNING }, ValueCase { "PinoFatal", "60", ERROR },
        ValueCase { "OtherNumber", "8", NONE }, ValueCase { "BigNumber", "300", NONE },
        ValueCase { "Fraction", "3.5", NONE }, ValueCase { "Plural", "errors", NONE },
        ValueCase { "Empty", "", NONE }),
    CaseName());

} // namespace
