/*
 * Checks the text made from a time difference and from a wall-clock time. The differences run as a
 * table of named cases; the wall times are compared directly, in UTC and in a zone set for the
 * test.
 */
#include "time/TimeText.h"

#include "TimeTestSupport.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>

namespace {

struct DeltaCase
{
    std::string name;
    TimeMicros delta;
    std::string text;
};

void PrintTo(const DeltaCase& c, std::ostream* os)
{
    *os << c.name;
}

class DeltaTable : public testing::TestWithParam<DeltaCase>
{
};

TEST_P(DeltaTable, SaysHowLongInTheTwoLargestUnits)
{
    EXPECT_EQ(DeltaText(GetParam().delta), GetParam().text);
}

// Units below the two shown are cut, not rounded: 2 h 5 m 59 s reads "+2 h 5 m". The lowest value
// has no positive counterpart in its type, so it cannot simply be negated before it is split.
INSTANTIATE_TEST_SUITE_P(Deltas, DeltaTable,
    testing::Values(DeltaCase { "None", 0, "+0.000 s" },
        DeltaCase { "Milliseconds", 3'000, "+0.003 s" },
        DeltaCase { "UnderAMinute", 59'999'000, "+59.999 s" },
        DeltaCase { "Minutes", 72'000'000, "+1 m 12 s" },
        DeltaCase { "Hours", (2 * 3600 + 5 * 60 + 59) * 1'000'000LL, "+2 h 5 m" },
        DeltaCase { "Days", (3 * 86'400 + 4 * 3600) * 1'000'000LL, "+3 d 4 h" },
        DeltaCase { "Backwards", -12'500'000, "-12.500 s" },
        DeltaCase { "BackwardsMinutes", -72'000'000, "-1 m 12 s" },
        DeltaCase {
            "TheMostNegative", std::numeric_limits<TimeMicros>::min(), "-106751991 d 4 h" }),
    CaseName {});

TEST(WallText, ReadsInUtcOrTheLocalZoneDaylightSavingIncluded)
{
    const CScopedTimeZone zone("Europe/Berlin");
    EXPECT_EQ(
        WallText(Utc("2026-12-25 10:30:15", 123'456), WallClock::Utc), "2026-12-25 10:30:15.123Z");
    EXPECT_EQ(WallText(Utc("2026-12-25 10:30:15"), WallClock::Local), "2026-12-25 11:30:15.000");
    EXPECT_EQ(WallText(Utc("2026-07-01 10:00:00"), WallClock::Local), "2026-07-01 12:00:00.000");
    // Half a second before 1970 is a negative count, yet the fraction still runs forward from
    // 23:59:59.
    EXPECT_EQ(
        WallText(Utc("1969-12-31 23:59:59", 500'000), WallClock::Utc), "1969-12-31 23:59:59.500Z");
}

} // namespace
