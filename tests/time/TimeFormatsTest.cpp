/*
 * Reads one line per case in a named format and checks the exact microsecond, or that the format
 * finds no stamp. The name is looked up with FindTimeFormat, and a CStampReader fixed to column 0
 * then reads the line. The zone is UTC throughout, so a stamp without one gives the clock time it
 * shows. A last test checks the lookup itself against the whole table.
 */
#include "time/TimeFormats.h"

#include "TimeTestSupport.h"
#include "support/CaseName.h"
#include "time/StampReader.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

namespace {

struct ReadCase
{
    std::string name;
    std::string format;
    std::string line;
    std::optional<TimeMicros> time; // nothing: the format reads no stamp at the line's start
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class TimeFormatTable : public testing::TestWithParam<ReadCase>
{
};

// Refusals count as much as readings here: formats that resemble each other must not accept each
// other's stamps.
TEST_P(TimeFormatTable, ReadsTheStampAtTheStartOfALine)
{
    const ReadCase& c = GetParam();
    const CScopedTimeZone utc("UTC");
    const TimeFormat* format = FindTimeFormat(c.format);
    // Stops the test before a null format reaches the reader; the message names the format that
    // was not found.
    ASSERT_NE(format, nullptr) << c.format;
    // The reference lies on the last day of 2026, so the syslog and journal stamps without a year,
    // such as Mar 5 and Dec 25, fall in 2026.
    CStampReader reader(StampLayout { format, true, 0 }, Utc("2026-12-31 12:00:00"));
    EXPECT_EQ(reader.TimeOf(c.line), c.time);
}

// Fractions are cut to microseconds, not rounded: .123456789 gives 123456, and a single digit 5
// gives 500000. An offset is subtracted, so 10:00:47-0530 becomes 15:30:47. What follows a stamp
// matters too: a fourth digit after the comma, a Z after the dot form or a fraction after plain
// syslog makes the format refuse the line. Epoch stamps go by their number of digits, ten for
// seconds and thirteen for milliseconds, and the ten-digit 0000012345 and 9999999999 are refused
// for their value.
INSTANTIATE_TEST_SUITE_P(Formats, TimeFormatTable,
    testing::Values(ReadCase { "IsoWithTAndZ", "ISO 8601", "2026-12-25T10:00:47Z started",
                        Utc("2026-12-25 10:00:47") },
        ReadCase { "IsoNanosecondsAndOffset", "ISO 8601", "2026-12-25T10:00:47.123456789+01:00 x",
            Utc("2026-12-25 09:00:47", 123456) },
        ReadCase { "IsoOffsetWithoutColon", "ISO 8601", "2026-12-25T10:00:47-0530 x",
            Utc("2026-12-25 15:30:47") },
        ReadCase { "IsoOneFractionDigit", "ISO 8601", "2026-12-25 10:00:47.5 x",
            Utc("2026-12-25 10:00:47", 500000) },
        ReadCase { "IsoWithoutZoneIsLocal", "ISO 8601", "2026-12-25 10:00:47 x",
            Utc("2026-12-25 10:00:47") },
        ReadCase { "IsoFebruary30IsNone", "ISO 8601", "2026-02-30T10:00:47Z x", std::nullopt },
        ReadCase { "IsoFebruary29OfALeapYear", "ISO 8601", "2028-02-29T10:00:47Z x",
            Utc("2028-02-29 10:00:47") },
        ReadCase { "IsoHour25IsNone", "ISO 8601", "2026-12-25T25:00:47Z x", std::nullopt },
        ReadCase { "IsoDateAloneIsNone", "ISO 8601", "2026-12-25 started", std::nullopt },
        ReadCase { "CommaMillis", "YYYY-MM-DD HH:MM:SS,mmm", "2026-03-01 08:15:02,250 INFO x",
            Utc("2026-03-01 08:15:02", 250000) },
        ReadCase { "CommaMillisNotFourDigits", "YYYY-MM-DD HH:MM:SS,mmm",
            "2026-03-01 08:15:02,2500 INFO", std::nullopt },
        ReadCase { "DotMillis", "YYYY-MM-DD HH:MM:SS.mmm", "2026-03-01 08:15:02.007 x",
            Utc("2026-03-01 08:15:02", 7000) },
        ReadCase { "DotMillisLeavesAZoneToIso", "YYYY-MM-DD HH:MM:SS.mmm",
            "2026-03-01 08:15:02.007Z x", std::nullopt },
        ReadCase {
            "Syslog", "syslog", "Dec 25 10:00:47 host unit[42]: msg", Utc("2026-12-25 10:00:47") },
        ReadCase { "SyslogSpacePaddedDay", "syslog", "Mar  5 07:00:00 host x",
            Utc("2026-03-05 07:00:00") },
        ReadCase { "SyslogLeavesAFractionToThePreciseForm", "syslog",
            "Dec 25 10:00:47.123456 host x", std::nullopt },
        ReadCase { "SyslogNotAMonth", "syslog", "Foo 25 10:00:47 host x", std::nullopt },
        ReadCase { "JournalShortPrecise", "journal short-precise", "Dec 25 10:00:47.123456 host x",
            Utc("2026-12-25 10:00:47", 123456) },
        ReadCase { "JournalShortIso", "journal short-iso", "2026-12-25T10:00:47+0100 host x",
            Utc("2026-12-25 09:00:47") },
        ReadCase { "CommonLogFormat", "common log format",
            "[10/Oct/2000:13:55:36 -0700] \"GET / HTTP/1.0\"", Utc("2000-10-10 20:55:36") },
        ReadCase { "CommonLogFormatNeedsTheBracket", "common log format",
            "[10/Oct/2000:13:55:36 -0700 \"GET", std::nullopt },
        ReadCase { "SlashedDate", "YYYY/MM/DD HH:MM:SS", "2026/12/25 10:00:47 x",
            Utc("2026-12-25 10:00:47") },
        ReadCase { "EpochSeconds", "epoch seconds", "1766656847 msg", Utc("2025-12-25 10:00:47") },
        ReadCase { "EpochSecondsWithFraction", "epoch seconds", "1766656847.25 msg",
            Utc("2025-12-25 10:00:47", 250000) },
        ReadCase {
            "EpochSecondsNotElevenDigits", "epoch seconds", "17666568470 msg", std::nullopt },
        ReadCase {
            "EpochSecondsBefore2001IsNone", "epoch seconds", "0000012345 msg", std::nullopt },
        ReadCase { "EpochSecondsAfter2100IsNone", "epoch seconds", "9999999999 msg", std::nullopt },
        ReadCase { "EpochMillis", "epoch milliseconds", "1766656847250 msg",
            Utc("2025-12-25 10:00:47", 250000) },
        ReadCase {
            "EpochMillisNotTenDigits", "epoch milliseconds", "1766656847 msg", std::nullopt }),
    CaseName {});

TEST(TimeFormatTableNames, EveryFormatIsFoundByItsName)
{
    // Compares addresses, so the loop has to bind by reference; a copy of the entry would never
    // match. Two formats with the same name would fail as well, since one lookup cannot return
    // both.
    for (const TimeFormat& format : TimeFormats())
        EXPECT_EQ(FindTimeFormat(format.Name), &format) << format.Name;
    // An unknown name must give null, which is what the callers above test for before they use a
    // format.
    EXPECT_EQ(FindTimeFormat("no such format"), nullptr);
}

} // namespace
