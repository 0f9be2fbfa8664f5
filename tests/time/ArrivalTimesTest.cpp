/*
 * Checks that times are kept for whole reads: Note takes the line count reached so far and the
 * time of that read.
 */
#include "time/ArrivalTimes.h"

#include <gtest/gtest.h>

TEST(ArrivalTimes, EachLineTakesTheTimeOfTheReadThatBroughtIt)
{
    CArrivalTimes times;
    times.Note(3, 100);
    times.Note(3, 150); // nothing new
    times.Note(5, 200);
    EXPECT_EQ(times.TimeOf(0), 100);
    EXPECT_EQ(times.TimeOf(2), 100);
    EXPECT_EQ(times.TimeOf(3), 200);
    EXPECT_EQ(times.TimeOf(4), 200);
    EXPECT_EQ(times.TimeOf(5), std::nullopt);
    EXPECT_EQ(times.FirstLineAtOrAfter(101), 3);
    EXPECT_EQ(times.FirstLineAtOrAfter(100), 0);
    EXPECT_EQ(times.FirstLineAtOrAfter(201), std::nullopt);
}

TEST(ArrivalTimes, AClockSteppingBackKeepsTheTimesInOrder)
{
    CArrivalTimes times;
    times.Note(2, 500);
    times.Note(4, 300);
    EXPECT_EQ(times.TimeOf(3), 500);
    EXPECT_EQ(times.FirstLineAtOrAfter(400), 0);
}

TEST(ArrivalTimes, DroppingOldLinesKeepsTheTimesOfThoseHeld)
{
    CArrivalTimes times;
    times.Note(2, 100);
    times.Note(4, 200);
    times.Note(6, 300);
    times.DropBefore(5);
    EXPECT_EQ(times.TimeOf(5), 300);
    EXPECT_EQ(times.TimeOf(4), 300);
    EXPECT_EQ(times.FirstLineAtOrAfter(0), 4);
}
