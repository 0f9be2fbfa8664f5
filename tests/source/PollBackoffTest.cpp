/*
 * Checks the waiting times between polls, given as the fastest and the slowest pace, by feeding in
 * whether the file grew and comparing the waits that come back.
 */
#include "source/PollBackoff.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using std::chrono::milliseconds;

TEST(PollBackoff, AQuietFileIsAskedLessOftenAndAGrownOneAtOnceAgain)
{
    struct Case
    {
        const char* Name;
        std::vector<bool> Grew;
        std::vector<int> WaitsMs;
    };
    // The first quiet poll still waits 100 ms, then the wait doubles; after 1600 it would be 3200
    // and is held at 2000. Growth resets this fully, so the quiet poll after it gives 100 again,
    // not 200.
    const Case cases[] = {
        { "growing", { true, true, true }, { 100, 100, 100 } },
        { "quiet", { false, false, false, false, false, false, false },
            { 100, 200, 400, 800, 1600, 2000, 2000 } },
        { "quiet, then grown", { false, false, false, true, false }, { 100, 200, 400, 100, 100 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        CPollBackoff pace(milliseconds(100), milliseconds(2000));
        std::vector<int> waits;
        for (const bool grew : c.Grew)
            waits.push_back(static_cast<int>(pace.Next(grew).count()));
        EXPECT_EQ(waits, c.WaitsMs);
    }
}

TEST(PollBackoff, AQuietPaceFasterThanTheFastestKeepsTheFastest)
{
    CPollBackoff pace(milliseconds(100), milliseconds(0));
    EXPECT_EQ(pace.Next(false), milliseconds(100));
    EXPECT_EQ(pace.Next(false), milliseconds(100));
}

} // namespace
