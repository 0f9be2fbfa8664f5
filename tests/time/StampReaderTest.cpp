/*
 * Checks how CStampReader turns a stamp into UTC when the text leaves something out. A missing
 * year is worked out from a reference time and a missing zone is taken from the system, which each
 * test sets first through CScopedTimeZone. Expected times come from Utc, which does not depend on
 * that zone. The later tests put many lines through one reader, because what it remembers from
 * earlier lines must not change how the next one is read.
 */
#include "time/StampReader.h"

#include "TimeTestSupport.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct ZoneCase
{
    std::string name;
    const char* zone;
    std::string format;
    const char* reference; // UTC; the modification time of the file
    std::string line;
    std::optional<TimeMicros> time;
};

void PrintTo(const ZoneCase& c, std::ostream* os)
{
    *os << c.name;
}

class YearAndZoneTable : public testing::TestWithParam<ZoneCase>
{
};

TEST_P(YearAndZoneTable, ReadsTheYearFromTheReferenceAndTheZoneFromTheSystem)
{
    const ZoneCase& c = GetParam();
    // Set before the reader is built, so that whatever it takes from the system comes from this
    // zone; the old zone returns when the test ends.
    const CScopedTimeZone zone(c.zone);
    CStampReader reader(StampLayout { FindTimeFormat(c.format), true, 0 }, Utc(c.reference));
    EXPECT_EQ(reader.TimeOf(c.line), c.time);
}

// With a reference in early January, December 31 would lie almost a year ahead, so it goes to the
// year before, while a stamp 13 hours ahead stays in the current year. February 29 read in June
// 2025 gives nothing and does not go back to 2024. The reference 23:30 UTC on December 31 is
// already 00:30 on January 1 in Berlin, so the new year is the one meant there. The autumn cases
// keep clear of the hour from 02:00 to 03:00, which occurs twice.
INSTANTIATE_TEST_SUITE_P(Cases, YearAndZoneTable,
    testing::Values(
        ZoneCase { "DecemberReadInJanuaryIsLastYear", "UTC", "syslog", "2027-01-02 12:00:00",
            "Dec 31 23:59:59 host x", Utc("2026-12-31 23:59:59") },
        ZoneCase { "JanuaryReadInJanuaryIsThisYear", "UTC", "syslog", "2027-01-02 12:00:00",
            "Jan  1 00:00:01 host x", Utc("2027-01-01 00:00:01") },
        ZoneCase { "AClockALittleAheadIsThisYear", "UTC", "syslog", "2027-03-10 12:00:00",
            "Mar 11 01:00:00 host x", Utc("2027-03-11 01:00:00") },
        ZoneCase { "February29OfTheLeapYearBefore", "UTC", "syslog", "2025-01-10 12:00:00",
            "Feb 29 10:00:00 host x", Utc("2024-02-29 10:00:00") },
        ZoneCase { "February29ThatCannotBe", "UTC", "syslog", "2025-06-01 12:00:00",
            "Feb 29 10:00:00 host x", std::nullopt },
        ZoneCase { "February30NeverIs", "UTC", "syslog", "2028-06-01 12:00:00",
            "Feb 30 10:00:00 host x", std::nullopt },
        ZoneCase { "NewYearInTheLocalZone", "Europe/Berlin", "syslog", "2026-12-31 23:30:00",
            "Jan  1 00:10:00 host x", Utc("2026-12-31 23:10:00") },
        ZoneCase { "BerlinWinterTime", "Europe/Berlin", "ISO 8601", "2026-12-31 00:00:00",
            "2026-03-29 01:59:59 x", Utc("2026-03-29 00:59:59") },
        ZoneCase { "BerlinSummerTimeBegun", "Europe/Berlin", "ISO 8601", "2026-12-31 00:00:00",
            "2026-03-29 03:00:00 x", Utc("2026-03-29 01:00:00") },
        ZoneCase { "BerlinSummerTimeBeforeItEnds", "Europe/Berlin", "ISO 8601",
            "2026-12-31 00:00:00", "2026-10-25 01:30:00 x", Utc("2026-10-24 23:30:00") },
        ZoneCase { "BerlinSummerTimeEnded", "Europe/Berlin", "ISO 8601", "2026-12-31 00:00:00",
            "2026-10-25 03:30:00 x", Utc("2026-10-25 02:30:00") },
        ZoneCase { "AZoneInTheTextIsNotTheSystemsOne", "Europe/Berlin", "ISO 8601",
            "2026-12-31 00:00:00", "2026-07-01 12:00:00Z x", Utc("2026-07-01 12:00:00") }),
    CaseName {});

// A log that runs across the change to summer time keeps running forwards in UTC.
TEST(LocalTimeAcrossDaylightSaving, EveryLocalHourReadsAnHourLater)
{
    const CScopedTimeZone zone("Europe/Berlin");
    CStampReader reader(StampLayout { FindTimeFormat("ISO 8601"), true, 0 }, 0);
    const std::optional<TimeMicros> beforeChange = reader.TimeOf("2026-03-29 01:30:00 a");
    const std::optional<TimeMicros> afterChange = reader.TimeOf("2026-03-29 03:30:00 b");
    ASSERT_TRUE(beforeChange && afterChange);
    // The clock shows two hours between the lines, but 02:00 to 03:00 is skipped that night: 00:30
    // and 01:30 UTC are one hour apart.
    EXPECT_EQ(*afterChange - *beforeChange, 3'600'000'000);
    // Hours some days apart may share a place in the offset cache; each keeps its own offset.
    EXPECT_EQ(reader.TimeOf("2026-03-26 22:30:00 c"), Utc("2026-03-26 21:30:00"));
    EXPECT_EQ(reader.TimeOf("2026-03-29 14:30:00 d"), Utc("2026-03-29 12:30:00"));
    // Asks again for the first of two hours that lie 64 apart by the clock, after the other was
    // read with a different offset.
    EXPECT_EQ(reader.TimeOf("2026-03-26 22:30:00 e"), Utc("2026-03-26 21:30:00"));
}

// The order of lines matters, since each is read by a reader that has seen those before it.
struct SequenceCase
{
    std::string name;
    std::string format;
    std::vector<std::string> lines;
};

void PrintTo(const SequenceCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReadInTurnTable : public testing::TestWithParam<SequenceCase>
{
};

// A reader that read other lines first reads each line as a reader that read none does.
TEST_P(ReadInTurnTable, EachLineReadsAsItsOwn)
{
    const SequenceCase& c = GetParam();
    const CScopedTimeZone zone("Europe/Berlin");
    const StampLayout layout { FindTimeFormat(c.format), true, 0 };
    const TimeMicros reference = Utc("2027-01-02 12:00:00");
    CStampReader reader(layout, reference);
    // The fresh reader is the measure, so this compares the two readings and not a fixed time. Two
    // empty results also count as equal, which the February 29 lines need.
    for (const std::string& line : c.lines)
        EXPECT_EQ(reader.TimeOf(line), CStampReader(layout, reference).TimeOf(line)) << line;
}

// The lines differ from their neighbours in as little as possible: only the fraction, only one
// field or only the zone. A reader that reused too much of its last result would fail on the
// second of such a pair. In the syslog case the impossible date comes twice and is followed by the
// valid day seen before it, so a failed reading must neither be taken for a result nor spoil the
// next one.
INSTANTIATE_TEST_SUITE_P(Cases, ReadInTurnTable,
    testing::Values(SequenceCase { "FractionsOfOneSecond", "ISO 8601",
                        { "2026-07-01 12:00:00.250 a", "2026-07-01 12:00:00.750 b",
                            "2026-07-01 12:00:00 c", "2026-07-01 12:00:01.001 d" } },
        SequenceCase { "EachFieldChangedAlone", "ISO 8601",
            { "2026-07-01 12:00:00 a", "2026-07-01 12:00:01 b", "2026-07-01 12:01:01 c",
                "2026-07-01 13:01:01 d", "2026-07-02 13:01:01 e", "2026-08-02 13:01:01 f",
                "2027-08-02 13:01:01 g" } },
        SequenceCase { "TheSameClockInOtherZones", "ISO 8601",
            { "2026-07-01T12:00:00+02:00 a", "2026-07-01T12:00:00Z b",
                "2026-07-01T12:00:00-05:30 c", "2026-07-01T12:00:00 d",
                "2026-07-01T12:00:00+02:00 e" } },
        SequenceCase { "ADateThatIsNoneBetween", "syslog",
            { "Feb 28 10:00:00 host a", "Feb 29 10:00:00 host b", "Feb 29 10:00:00 host c",
                "Feb 28 10:00:00 host d", "Dec 31 23:59:59 host e", "Jan  1 00:00:00 host f" } }),
    CaseName {});

} // namespace
