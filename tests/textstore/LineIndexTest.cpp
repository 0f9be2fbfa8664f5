/*
 * Tests the index of line starts against a plain vector that goes through the same changes.
 * Pushes, truncations and drops from the front are applied to both by one helper, and afterwards
 * every start is compared. The search for the first line starting after a position is checked
 * against std::upper_bound on the vector. The starts pushed here never fall, though they may
 * repeat.
 */
#include "textstore/LineIndex.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

using textstore::CLineIndex;

// Cases are sized in multiples of this, so they keep hitting block edges if the block size
// changes.
constexpr std::int32_t BLOCK = CLineIndex::BLOCK_LINES;

// The index and the plain list of starts it stands for, changed alike.
struct Pair
{
    CLineIndex index;
    std::vector<std::int64_t> starts;

    void Push(std::int64_t start)
    {
        ASSERT_TRUE(index.Push(start));
        starts.push_back(start);
    }
    // Steps on from the last start, or from 0 when there is none, so the first line of an empty
    // pair starts at step: a step of 70 gives 70, 140, 210.
    void PushLines(std::int32_t count, std::int64_t step)
    {
        for (std::int32_t i = 0; i < count; ++i) {
            Push((starts.empty() ? 0 : starts.back()) + step);
        }
    }
    void Truncate(std::int32_t count)
    {
        index.Truncate(count);
        starts.resize(static_cast<std::size_t>(count));
    }
    void DropFront(std::int32_t lines)
    {
        // The start of the first line that stays, read before the erase moves it. A line must
        // stay, so lines has to be less than the count.
        const std::int64_t cut = starts[static_cast<std::size_t>(lines)];
        ASSERT_TRUE(index.DropFront(lines, cut));
        starts.erase(starts.begin(), starts.begin() + lines);
        // Starts are counted from the front of the text that is left, so the first kept line
        // becomes 0. With starts 100, 200, 300 and one line dropped, the cut is 200 and 0, 100
        // remain.
        for (std::int64_t& start : starts) {
            start -= cut;
        }
    }
    void ExpectSame(const char* name) const
    {
        ASSERT_EQ(index.Count(), static_cast<std::int32_t>(starts.size())) << name;
        for (std::int32_t line = 0; line < index.Count(); ++line) {
            ASSERT_EQ(index.Start(line), starts[static_cast<std::size_t>(line)])
                << name << " line " << line;
        }
    }
};

struct IndexCase
{
    const char* name;
    void (*build)(Pair&);
};

TEST(LineIndex, HoldsEveryStartThroughPushesTruncationsAndDrops)
{
    const IndexCase cases[] = {
        { "PartOfOneBlock", [](Pair& p) { p.PushLines(100, 70); } },
        { "ExactlyOneBlock", [](Pair& p) { p.PushLines(BLOCK, 70); } },
        { "NarrowAndWideBlocks",
            [](Pair& p) {
                p.PushLines(3 * BLOCK, 70);
                p.PushLines(2 * BLOCK, 1000);
                p.PushLines(BLOCK + 7, 1);
            } },
        { "EmptyLinesShareAStart", [](Pair& p) { p.PushLines(3 * BLOCK + 1, 0); } },
        { "SpanJustPastSixteenBits",
            [](Pair& p) {
                // One block is filled exactly: BLOCK - 1 starts at 0 and the last at 65536, one
                // more than 16 bits can hold as a distance from the block's first start.
                p.Push(0);
                p.PushLines(BLOCK - 2, 0);
                p.Push(65536);
                p.PushLines(BLOCK, 1);
            } },
        { "TruncatedIntoASealedBlockThenGrown",
            [](Pair& p) {
                p.PushLines(4 * BLOCK + 3, 90);
                // The cut falls five lines into the second block, and the wide steps that follow
                // have to continue that block from its remaining lines.
                p.Truncate(BLOCK + 5);
                p.PushLines(2 * BLOCK, 3000);
            } },
        { "TruncatedToABlockEdge",
            [](Pair& p) {
                p.PushLines(3 * BLOCK, 90);
                p.Truncate(2 * BLOCK);
                p.PushLines(BLOCK + 1, 5);
            } },
        { "TruncatedToNothing",
            [](Pair& p) {
                p.PushLines(2 * BLOCK, 90);
                // After this the list is empty, so the next pushes count from 0 again: 5, 10, 15.
                p.Truncate(0);
                p.PushLines(10, 5);
            } },
        { "DroppedAcrossBlocks",
            [](Pair& p) {
                p.PushLines(5 * BLOCK, 100);
                p.DropFront(BLOCK + 17);
                // These steps go on from the last start after rebasing, so an index that kept its
                // old offsets would show here.
                p.PushLines(BLOCK, 40);
            } },
    };
    for (const IndexCase& c : cases) {
        Pair p;
        c.build(p);
        p.ExpectSame(c.name);
    }
}

TEST(LineIndex, FirstStartingAfterMatchesABisectionOfTheStarts)
{
    Pair p;
    std::mt19937 random(7);
    for (int i = 0; i < 5 * BLOCK + 9; ++i) {
        // Steps of 0 to 399 allow equal starts, where the search must pass all the lines that
        // share the position.
        p.Push(
            (p.starts.empty() ? 0 : p.starts.back()) + static_cast<std::int64_t>(random() % 400));
    }
    const auto count = static_cast<std::int32_t>(p.starts.size());
    for (int trial = 0; trial < 5000; ++trial) {
        const auto from = static_cast<std::int32_t>(random() % static_cast<unsigned>(count));
        // The end may equal from, which makes an empty range, and may reach count, one past the
        // last line.
        const auto end
            = from + static_cast<std::int32_t>(random() % static_cast<unsigned>(count - from + 1));
        // Positions run from -5 to 4 past the last start, so some lie before all starts and some
        // after.
        const auto pos
            = static_cast<std::int64_t>(random() % static_cast<unsigned>(p.starts.back() + 10)) - 5;
        // The answer is a line number in the whole index, not one relative to from; it is end when
        // no line in the range starts after pos.
        const auto expected = static_cast<std::int32_t>(
            std::upper_bound(p.starts.begin() + from, p.starts.begin() + end, pos)
            - p.starts.begin());
        ASSERT_EQ(p.index.FirstStartingAfter(pos, from, end), expected)
            << "pos " << pos << " in [" << from << ", " << end << ")";
    }
}

} // namespace
