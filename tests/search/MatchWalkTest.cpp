/*
 * Runs search walks over a small fixed text of five lines and checks where they land. Each
 * parameterized case builds a matcher, scans the store for the lines it matches and hands that
 * list to the walk, then compares offset, length and the wrapped flag. A plain test asks for the
 * first match within one given line.
 */
#include "search/MatchWalk.h"

#include "support/CaseName.h"
#include "textstore/LineScan.h"
#include "textstore/TextStore.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Offsets:        0    5  7   10
const std::string LOG = "a x a\nb\nxa\n\nab";

struct WalkCase
{
    const char* name;
    std::string pattern;
    PatternKind kind;
    // Not a candidate itself until the walk has wrapped: forward from 0 the next "a" is at 4. So
    // -1 starts before the first character, and 14, the size of LOG, after the last.
    std::int32_t from;
    bool forward;
    std::int32_t start; // -1: no hit
    std::int32_t length;
    bool wrapped;
};

class MatchWalkTest : public ::testing::TestWithParam<WalkCase>
{
};

TEST_P(MatchWalkTest, GoesToTheNextOrPreviousHitAndWrapsAround)
{
    const WalkCase& c = GetParam();
    CTextStore store;
    ASSERT_TRUE(store.Append(LOG.data(), static_cast<std::int32_t>(LOG.size())));
    const MatcherResult made = MakeMatcher(c.pattern, c.kind, true);
    ASSERT_NE(made.Matcher, nullptr);
    const std::vector<std::int32_t> lines
        = ScanLines(store, *made.Matcher, 0, store.LineCount).Lines;
    const SWalkResult result = WalkToMatch(store, *made.Matcher, lines, c.from, c.forward);
    if (c.start < 0) {
        EXPECT_EQ(result.Status, MatchStatus::NoHit);
        return;
    }
    ASSERT_EQ(result.Status, MatchStatus::Hit);
    EXPECT_EQ(result.Hit.Start, c.start);
    EXPECT_EQ(result.Hit.Length, c.length);
    EXPECT_EQ(result.Wrapped, c.wrapped);
    EXPECT_EQ(store.LineStart(result.Hit.Line) <= result.Hit.Start, true);
}

// The one hit of "^$" is the empty line at 11, so a walk from 11 comes round to it again, with
// length 0 and wrapped set. "^a" passes the letters at 4 and 9, which stand inside their lines.
INSTANTIATE_TEST_SUITE_P(Walk, MatchWalkTest,
    ::testing::Values(
        WalkCase { "FromBeforeTheText", "a", PatternKind::Literal, -1, true, 0, 1, false },
        WalkCase { "NextInTheSameLine", "a", PatternKind::Literal, 0, true, 4, 1, false },
        WalkCase { "NextInALaterLine", "a", PatternKind::Literal, 4, true, 9, 1, false },
        WalkCase { "PastTheLastWrapsToTheFirst", "a", PatternKind::Literal, 12, true, 0, 1, true },
        WalkCase { "PreviousFromTheEnd", "a", PatternKind::Literal, 14, false, 12, 1, false },
        WalkCase { "PreviousInTheSameLine", "a", PatternKind::Literal, 4, false, 0, 1, false },
        WalkCase {
            "BeforeTheFirstWrapsToTheLast", "a", PatternKind::Literal, 0, false, 12, 1, true },
        WalkCase { "RegexHitLength", "x ?a", PatternKind::Regex, -1, true, 2, 3, false },
        WalkCase { "AnchoredToTheLineStart", "^a", PatternKind::Regex, 0, true, 12, 1, false },
        WalkCase { "EmptyHitsOfEmptyLinesMoveOn", "^$", PatternKind::Regex, 11, true, 11, 0, true },
        WalkCase { "NoHitAnywhere", "zzz", PatternKind::Literal, -1, true, -1, 0, false }),
    CaseName());

TEST(MatchWalkTest, FirstMatchInLine)
{
    CTextStore store;
    ASSERT_TRUE(store.Append(LOG.data(), static_cast<std::int32_t>(LOG.size())));
    const MatcherResult made = MakeMatcher("a", PatternKind::Literal, true);
    const SWalkResult hit = FirstMatchInLine(store, *made.Matcher, 2);
    ASSERT_EQ(hit.Status, MatchStatus::Hit);
    EXPECT_EQ(hit.Hit.Start, 9);
    EXPECT_EQ(FirstMatchInLine(store, *made.Matcher, 1).Status, MatchStatus::NoHit);
    EXPECT_EQ(FirstMatchInLine(store, *made.Matcher, 99).Status, MatchStatus::NoHit);
}

} // namespace
