/*
 * Checks the time CLineTimes gives to a line and the line it finds for a time. Logs are built in
 * memory from stamps counted in seconds from one base, so an expected time can be written as
 * At(n). A line without a readable stamp takes the time of the nearest stamped line above it, and
 * the searches rely on those inherited times too. The source may grow, change or shrink between
 * two questions to the same CLineTimes, and separate tests cover logs whose times run backwards.
 */
#include "time/LineTimes.h"

#include "TimeTestSupport.h"
#include "support/CaseName.h"

#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

const TimeMicros BASE = Utc("2026-12-25 10:00:00");

// A line stamped seconds after BASE, in ISO 8601 with a Z.
std::string Stamped(std::int64_t seconds, const std::string& message = "msg")
{
    // BASE counts microseconds while time_t counts seconds here, so BASE is divided before the
    // offset is added.
    const std::time_t at = static_cast<std::time_t>(BASE / 1'000'000 + seconds);
    std::tm fields {};
    gmtime_r(&at, &fields);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &fields);
    // The inner sum makes a std::string first; text and a literal could not be added directly.
    return text + (" " + message);
}

TimeMicros At(std::int64_t seconds)
{
    return BASE + seconds * 1'000'000;
}

// The reference time can be 0 because these ISO stamps carry their own year. The result follows
// later changes of lines, so the source has to outlive it.
CLineTimes TimesOf(const CLineSource& lines)
{
    return CLineTimes(lines, CStampReader(StampLayout { FindTimeFormat("ISO 8601"), true, 0 }, 0));
}

TEST(TimeOfLine, ALineWithoutAStampTakesTheOneBefore)
{
    const CTestLines lines({ "starting up", Stamped(0, "a"), "    at Worker.run(Worker.java:42)",
        Stamped(5, "b"), "2026-02-30T10:00:00Z a date that does not exist",
        "Dec 25 10:00:09 host another format", Stamped(9, "c") });
    CLineTimes times = TimesOf(lines);
    const std::vector<std::optional<TimeMicros>> expected { std::nullopt, At(0), At(0), At(5),
        At(5), At(5), At(9) };
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(times.TimeOfLine(static_cast<std::int64_t>(i)), expected[i]) << "line " << i;
    // There are seven lines, so -1 and 7 lie just outside either end.
    EXPECT_EQ(times.TimeOfLine(-1), std::nullopt);
    EXPECT_EQ(times.TimeOfLine(7), std::nullopt);
}

TEST(TimeOfLine, CarriesATimeAcrossBlocksWithoutStamps)
{
    CTestLines lines(std::vector<std::string>(1000, "  continued"));
    lines.Lines()[3] = Stamped(3);
    lines.Lines()[700] = Stamped(700);
    CLineTimes times = TimesOf(lines);
    // Asked from the end first, so that the time is found through blocks not read yet.
    EXPECT_EQ(times.TimeOfLine(999), At(700));
    EXPECT_EQ(times.TimeOfLine(699), At(3));
    EXPECT_EQ(times.TimeOfLine(256), At(3));
    EXPECT_EQ(times.TimeOfLine(2), std::nullopt);
}

TEST(TimeOfLine, SeesLinesAppendedAndLinesChanged)
{
    CTestLines lines({ Stamped(0), "  continued" });
    CLineTimes times = TimesOf(lines);
    EXPECT_EQ(times.TimeOfLine(1), At(0));
    for (int i = 2; i < 300; ++i)
        lines.Lines().push_back(Stamped(i));
    EXPECT_EQ(times.TimeOfLine(1), At(0));
    EXPECT_EQ(times.TimeOfLine(299), At(299));
    // The last line grew into a stamp of its own.
    lines.Lines()[1] = Stamped(1);
    times.ForgetFrom(1);
    EXPECT_EQ(times.TimeOfLine(1), At(1));
    // The source started again with fewer lines.
    lines.Lines() = { Stamped(50), "  continued" };
    // No ForgetFrom is needed here: the count fell from 300 to 2, and the old times must not
    // survive that.
    EXPECT_EQ(times.TimeOfLine(1), At(50));
}

// A log of 3000 lines one second apart, after a banner; every seventh line has no stamp, the
// last one among them.
CTestLines OrderedLog()
{
    CTestLines lines({ "banner", "banner" });
    // The stamp for second i stands on line i + 2. 2999 % 7 is 3, so the last line has no stamp
    // and inherits 2998.
    for (int i = 0; i < 3000; ++i)
        lines.Lines().push_back(i % 7 == 3 ? "    continued" : Stamped(i));
    return lines;
}

struct SearchCase
{
    std::string name;
    TimeMicros time;
    std::optional<std::int64_t> line;
};

void PrintTo(const SearchCase& c, std::ostream* os)
{
    *os << c.name;
}

class OrderedSearch : public testing::TestWithParam<SearchCase>
{
};

TEST_P(OrderedSearch, FindsTheFirstLineAtOrAfterATime)
{
    const CTestLines lines = OrderedLog();
    CLineTimes times = TimesOf(lines);
    EXPECT_EQ(times.FirstLineAtOrAfter(GetParam().time), GetParam().line);
    EXPECT_TRUE(times.InOrder());
}

INSTANTIATE_TEST_SUITE_P(Times, OrderedSearch,
    testing::Values(SearchCase { "BeforeTheFirstStamp", At(-100), 2 },
        SearchCase { "TheFirstStamp", At(0), 2 }, SearchCase { "AStampExactly", At(1000), 1002 },
        SearchCase { "BetweenStamps", At(1000) + 500'000, 1003 },
        SearchCase { "ATimeNoStampHas", At(3), 6 }, SearchCase { "TheLastStamp", At(2998), 3000 },
        SearchCase { "PastTheLastStamp", At(2999), std::nullopt }),
    CaseName {});

class BackwardsSearch : public testing::TestWithParam<SearchCase>
{
};

TEST_P(BackwardsSearch, FindsTheNearestLaterTimeFirstInFileOrder)
{
    const CTestLines lines({ Stamped(10), Stamped(20), Stamped(5), "  continued", Stamped(30),
        Stamped(15), Stamped(25), Stamped(15) });
    CLineTimes times = TimesOf(lines);
    EXPECT_EQ(times.FirstLineAtOrAfter(GetParam().time), GetParam().line);
    EXPECT_FALSE(times.InOrder());
}

INSTANTIATE_TEST_SUITE_P(Times, BackwardsSearch,
    testing::Values(SearchCase { "BeforeAll", At(0), 2 }, SearchCase { "Between", At(12), 5 },
        SearchCase { "Exactly", At(20), 1 }, SearchCase { "PastAll", At(31), std::nullopt }),
    CaseName {});

// Each block runs forwards; the second goes back to before the first began.
TEST(BackwardsSearch, SeesAStepBackBetweenBlocks)
{
    CTestLines lines;
    for (int i = 0; i < 256; ++i)
        lines.Lines().push_back(Stamped(1000 + i));
    for (int i = 0; i < 256; ++i)
        lines.Lines().push_back(Stamped(i));
    CLineTimes times = TimesOf(lines);
    EXPECT_EQ(times.FirstLineAtOrAfter(At(1100)), 100);
    EXPECT_EQ(times.FirstLineAtOrAfter(At(100)), 356);
    EXPECT_FALSE(times.InOrder());
}

} // namespace
