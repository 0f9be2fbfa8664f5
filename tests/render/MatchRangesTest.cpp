/*
 * Checks which byte ranges a matcher's hits give within one line, when the search starts at a
 * later byte or stops early. Each case builds a matcher, runs the search and compares the ranges
 * as plain pairs with exclusive ends.
 */
#include "render/MatchRanges.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using Ranges = std::vector<std::pair<std::int32_t, std::int32_t>>;

struct RangesCase
{
    const char* name;
    std::string pattern;
    PatternKind kind;
    std::string line;
    std::size_t from;
    // Limits where a hit may start, not where it ends: with 5, the hit [4,6) is kept whole and the
    // one starting at 7 is left out.
    std::size_t until;
    Ranges ranges;
};

class MatchRangesTest : public ::testing::TestWithParam<RangesCase>
{
};

TEST_P(MatchRangesTest, HitsOfALineAsByteRanges)
{
    const RangesCase& c = GetParam();
    const MatcherResult made = MakeMatcher(c.pattern, c.kind, true);
    // Stops the case here, since the matcher is dereferenced next.
    ASSERT_NE(made.Matcher, nullptr);
    CMatchRanges ranges;
    ranges.Find(*made.Matcher, c.line, c.from, c.until);
    Ranges found;
    // Copied into pairs, which can be compared and printed without further help.
    for (const CMatchRanges::SRange& range : ranges.Ranges())
        found.emplace_back(range.Start, range.End);
    EXPECT_EQ(found, c.ranges);
}

INSTANTIATE_TEST_SUITE_P(Ranges, MatchRangesTest,
    ::testing::Values(RangesCase { "EveryLiteralHit", "ab", PatternKind::Literal, "ab xab abab", 0,
                          99, { { 0, 2 }, { 4, 6 }, { 7, 9 }, { 9, 11 } } },
        RangesCase { "HitsPastWhatShowsAreLeftOut", "ab", PatternKind::Literal, "ab xab abab", 0, 5,
            { { 0, 2 }, { 4, 6 } } },
        RangesCase { "EmptyHitsAreSkipped", "x*", PatternKind::Regex, "axxbx", 0, 99,
            { { 1, 3 }, { 4, 5 } } },
        RangesCase {
            "AnchoredOnlyAtTheStart", "^a", PatternKind::Regex, "aaa", 0, 99, { { 0, 1 } } },
        // Looking from a later byte keeps the line start for the anchor: nothing is hit there.
        RangesCase { "AnchorsKeepTheLineStart", "^a", PatternKind::Regex, "aaa", 1, 99, {} },
        RangesCase { "FromALaterByte", "ab", PatternKind::Literal, "ab xab abab", 3, 99,
            { { 4, 6 }, { 7, 9 }, { 9, 11 } } },
        RangesCase { "NoHit", "zz", PatternKind::Literal, "abc", 0, 99, {} }),
    CaseName());

} // namespace
