/*
 * Hands typed texts to ParseGoToTime together with the time of a log's last line, and compares the
 * answer with a UTC time or with nothing. Each case runs in its own time zone, because a date or
 * clock time typed without a zone is read as local. The last cases are texts that must give no
 * time at all.
 */
#include "time/GoToTime.h"

#include "TimeTestSupport.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

namespace {

struct TypedCase
{
    std::string name;
    const char* zone;
    std::string typed;
    std::optional<TimeMicros> time;
};

// gtest finds this by the argument's type, so it has to stay in the namespace of TypedCase.
void PrintTo(const TypedCase& c, std::ostream* os)
{
    *os << c.name;
}

class GoToTimeTable : public testing::TestWithParam<TypedCase>
{
};

// The log's last line is at 2026-12-25 18:45:30 UTC.
TEST_P(GoToTimeTable, ReadsWhatTheUserTyped)
{
    const TypedCase& c = GetParam();
    const CScopedTimeZone zone(c.zone);
    EXPECT_EQ(ParseGoToTime(c.typed, Utc("2026-12-25 18:45:30")), c.time);
}

// In Tokyo the last line falls at 03:45:30 on the 26th, so 01:00 means the 26th there, which is
// 16:00 UTC on the 25th. Berlin is two hours ahead of UTC in July, so noon gives 10:00.
INSTANTIATE_TEST_SUITE_P(Typed, GoToTimeTable,
    testing::Values(TypedCase { "MinutesBack", "UTC", "-5m", Utc("2026-12-25 18:40:30") },
        TypedCase { "SecondsBack", "UTC", "-90s", Utc("2026-12-25 18:44:00") },
        TypedCase { "HoursBack", "UTC", " -2h ", Utc("2026-12-25 16:45:30") },
        TypedCase { "DaysBack", "UTC", "-1d", Utc("2026-12-24 18:45:30") },
        TypedCase { "HoursAndMinutes", "UTC", "10:30", Utc("2026-12-25 10:30:00") },
        TypedCase { "WithSeconds", "UTC", "10:30:15", Utc("2026-12-25 10:30:15") },
        TypedCase { "OneDigitHour", "UTC", "9:05", Utc("2026-12-25 09:05:00") },
        TypedCase { "OnTheLastLinesLocalDay", "Asia/Tokyo", "01:00", Utc("2026-12-25 16:00:00") },
        TypedCase { "DateAndTime", "UTC", "2026-12-24 10:30:15", Utc("2026-12-24 10:30:15") },
        TypedCase { "DateTAndTime", "UTC", "2026-12-24T10:30", Utc("2026-12-24 10:30:00") },
        TypedCase { "DateAlone", "UTC", "2026-12-24", Utc("2026-12-24 00:00:00") },
        TypedCase { "LocalDateAndTime", "Europe/Berlin", "2026-07-01 12:00:00",
            Utc("2026-07-01 10:00:00") },
        TypedCase { "ADateThatDoesNotExist", "UTC", "2026-02-30 10:00", std::nullopt },
        TypedCase { "AnHourThatDoesNotExist", "UTC", "25:00", std::nullopt },
        TypedCase { "AnUnknownUnit", "UTC", "-5x", std::nullopt },
        TypedCase { "NoNumber", "UTC", "-m", std::nullopt },
        TypedCase { "Words", "UTC", "yesterday", std::nullopt },
        TypedCase { "Nothing", "UTC", "", std::nullopt }),
    CaseName {});

} // namespace
