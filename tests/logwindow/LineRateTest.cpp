#include "logwindow/LineRate.h"

#include <QSignalSpy>
#include <QTest>

#include <cstdint>
#include <gtest/gtest.h>

namespace {

CSecondBuckets::Counts With(std::initializer_list<std::pair<int, std::uint32_t>> seconds)
{
    CSecondBuckets::Counts counts {};
    for (const auto& [at, lines] : seconds)
        counts[static_cast<std::size_t>(at)] = lines;
    return counts;
}

TEST(SecondBuckets, ABurstShowsInItsSecondAndMovesOnUntilItIsAMinuteOld)
{
    CSecondBuckets buckets;
    buckets.Add(1000, 3);
    buckets.Add(1000, 1201);
    buckets.Add(1001, 7);
    // The running second does not show yet.
    EXPECT_EQ(buckets.Shown(1001), With({ { 59, 1204 } }));
    EXPECT_EQ(buckets.Shown(1002), With({ { 58, 1204 }, { 59, 7 } }));
    EXPECT_EQ(buckets.Shown(1061), With({ { 0, 7 } }));
    EXPECT_FALSE(buckets.Quiet(1061));
    EXPECT_EQ(buckets.Shown(1062), CSecondBuckets::Counts {});
    EXPECT_TRUE(buckets.Quiet(1062));
}

TEST(SecondBuckets, ASecondComeRoundAgainInTheRingStartsAtNought)
{
    CSecondBuckets buckets;
    buckets.Add(100, 5);
    buckets.Add(100 + 61, 2);
    EXPECT_EQ(buckets.Shown(100 + 62), With({ { 59, 2 } }));
}

TEST(SecondBuckets, ALogThatNeverGrewIsQuiet)
{
    EXPECT_TRUE(CSecondBuckets().Quiet(5));
}

// The clock moves only when the test says so; the rate's timer then runs out at once.
class LineRate : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rate.SetClock([this] {
            ++asked;
            return now;
        });
    }
    CLineRate rate;
    std::int64_t now = 500'000;
    // How often the rate read the clock: each tick reads it.
    int asked = 0;
};

TEST_F(LineRate, TellsAChangeOnlyWhenTheCountsShownChange)
{
    QSignalSpy changed(&rate, &CLineRate::Changed);
    rate.Add(4);
    // Within the running second nothing shows yet.
    rate.Add(2);
    EXPECT_EQ(changed.count(), 0);
    now += 1000;
    ASSERT_TRUE(changed.wait(1500));
    EXPECT_EQ(rate.Shown()[59], 6u);
}

TEST_F(LineRate, AQuietLogStopsTicking)
{
    QSignalSpy changed(&rate, &CLineRate::Changed);
    rate.Add(1);
    now += 1'000;
    ASSERT_TRUE(changed.wait(1500));
    now += 60'000;
    ASSERT_TRUE(changed.wait(1500));
    EXPECT_EQ(rate.Shown(), CSecondBuckets::Counts {});
    // A minute on with nothing new the rate sleeps: not even the clock is read.
    const int before = asked;
    now += 5'000;
    QTest::qWait(1200);
    EXPECT_EQ(asked, before);
}

} // namespace
