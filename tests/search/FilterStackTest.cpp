/*
 * Checks which lines of a store a filter stack shows as rows, while rules change and the log
 * grows, loses old lines or is worked on in the background. ExpectedPassing and ExpectedRows work
 * the answer out line by line from the whole store, and ExpectAgrees holds the stack against them.
 * Small stores can be read right after SetRules; for big ones a test waits until the worker is
 * done. A change that drops lines is wrapped in BeforeStoreChange and AfterStoreChange.
 */
#include "search/FilterStack.h"

#include "LogTestSupport.h"
#include "support/CaseName.h"
#include "textstore/TextStore.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::int32_t>;

FilterRule Hide(std::string pattern, PatternKind kind = PatternKind::Literal, bool matchCase = true)
{
    return { FilterAction::Hide, std::move(pattern), kind, matchCase, true };
}

FilterRule ShowOnly(
    std::string pattern, PatternKind kind = PatternKind::Literal, bool matchCase = true)
{
    return { FilterAction::ShowOnly, std::move(pattern), kind, matchCase, true };
}

FilterRule Disabled(FilterRule rule)
{
    rule.Enabled = false;
    return rule;
}

// Each line decided alone, from scratch: what the stack must agree with.
Lines ExpectedPassing(const CTextStore& store, const FilterRules& rules)
{
    // One matcher for each rule, disabled ones included, so that matchers and rules share the
    // index r. Rules by time do not belong here: the loop would take their digits for a text to
    // hide.
    std::vector<MatcherResult> matchers;
    for (const FilterRule& rule : rules.Rules)
        matchers.push_back(MakeMatcher(rule.Pattern, rule.Kind, rule.MatchCase));
    Lines lines;
    for (std::int32_t i = 0; i < store.LineCount; ++i) {
        bool anyShowOnly = false;
        bool shown = false;
        bool hidden = false;
        for (std::size_t r = 0; r < rules.Rules.size(); ++r) {
            const FilterRule& rule = rules.Rules[r];
            if (!rule.Enabled)
                continue;
            MatchHit where {};
            // Only a real hit counts. A search that ends in another status is treated as no match,
            // for Hide and ShowOnly alike.
            const bool hit
                = matchers[r].Matcher->Next(store.LineText(i), 0, where) == MatchStatus::Hit;
            if (rule.Action == FilterAction::ShowOnly) {
                anyShowOnly = true;
                shown = shown || hit;
            } else {
                hidden = hidden || hit;
            }
        }
        // One Hide hit is enough to lose the line. Several ShowOnly rules are joined by "or", and
        // without an enabled one a line needs no hit to pass.
        if (!hidden && (shown || !anyShowOnly))
            lines.push_back(i);
    }
    return lines;
}

Lines ExpectedRows(const CTextStore& store, const FilterRules& rules)
{
    const Lines passing = ExpectedPassing(store, rules);
    Lines rows;
    for (std::int32_t i = 0; i < store.LineCount; ++i) {
        const auto next = std::lower_bound(passing.begin(), passing.end(), i - rules.ContextLines);
        if (next != passing.end() && *next <= i + rules.ContextLines)
            rows.push_back(i);
    }
    return rows;
}

// Walks the rows by number, so both the count and the line behind each row are put to the test.
Lines RowsOf(const CFilterStack& stack, const CTextStore& store)
{
    Lines rows;
    for (std::int32_t row = 0; row < stack.RowCount(store); ++row)
        rows.push_back(stack.LineOfRow(store, row));
    return rows;
}

Lines ContextLinesOf(const CFilterStack& stack, const CTextStore& store)
{
    Lines lines;
    for (std::int32_t line = 0; line < store.LineCount; ++line) {
        if (stack.IsContextLine(store, line))
            lines.push_back(line);
    }
    return lines;
}

// The rows, the context lines and each line's row agree with the lines decided alone.
void ExpectAgrees(const CFilterStack& stack, const CTextStore& store, const FilterRules& rules)
{
    const Lines rows = ExpectedRows(store, rules);
    const Lines passing = ExpectedPassing(store, rules);
    ASSERT_EQ(RowsOf(stack, store), rows);
    Lines context;
    std::set_difference(
        rows.begin(), rows.end(), passing.begin(), passing.end(), std::back_inserter(context));
    EXPECT_EQ(ContextLinesOf(stack, store), context);
    // The loop goes one past the last line on purpose: there the answer must be the number of
    // rows. For a hidden line it is the next row below.
    for (std::int32_t line = 0; line <= store.LineCount; ++line) {
        const auto row = std::lower_bound(rows.begin(), rows.end(), line) - rows.begin();
        ASSERT_EQ(stack.RowAtOrAfter(store, line), row) << "line " << line;
    }
}

// Small pieces and segments, so that a worker runs long enough to be stopped.
void MakeWorkPiecesSmall(CFilterStack& stack)
{
    // Pieces become 64 KiB and segments 1 MiB. The tests call this before SetRules, since that
    // starts the worker.
    stack.Control.PieceBytes = 64 << 10;
    stack.SegmentBytes = 1 << 20;
}

// Until this returns, a big store still shows its former rows, so the tests check the result
// before they compare anything.
bool WaitUntilDone(const CFilterStack& stack)
{
    return WaitWhile([&] { return stack.IsWorking(); });
}

const std::string SMALL_LOG = "DEBUG a\nINFO b\nERROR c\ndebug d\nINFO e ERROR\nWARN f";

struct PassCase
{
    const char* name;
    std::vector<FilterRule> rules;
    Lines passing;
};

class PassRuleTest : public ::testing::TestWithParam<PassCase>
{
};

TEST_P(PassRuleTest, ALinePassesNoHideRuleAndOneShowOnlyRuleIfAny)
{
    const PassCase& c = GetParam();
    CTextStore store;
    Append(store, SMALL_LOG);
    CFilterStack stack(store);
    // No wait follows: a store this small has its rows ready when SetRules returns.
    stack.SetRules({ c.rules, 0 });
    EXPECT_EQ(RowsOf(stack, store), c.passing);
    for (std::int32_t line = 0; line < store.LineCount; ++line) {
        const bool passes = std::find(c.passing.begin(), c.passing.end(), line) != c.passing.end();
        EXPECT_EQ(stack.Passes(line), passes) << "line " << line;
    }
    EXPECT_TRUE(ContextLinesOf(stack, store).empty());
}

INSTANTIATE_TEST_SUITE_P(FilterStack, PassRuleTest,
    ::testing::Values(PassCase { "NoRule", {}, { 0, 1, 2, 3, 4, 5 } },
        PassCase { "HideLiteral", { Hide("DEBUG") }, { 1, 2, 3, 4, 5 } },
        PassCase {
            "HideWithoutCase", { Hide("debug", PatternKind::Literal, false) }, { 1, 2, 4, 5 } },
        PassCase { "ShowOnlyLiteral", { ShowOnly("ERROR") }, { 2, 4 } },
        PassCase {
            "TwoShowOnlyRulesKeepEither", { ShowOnly("ERROR"), ShowOnly("WARN") }, { 2, 4, 5 } },
        PassCase { "HideWinsOverShowOnly", { ShowOnly("ERROR"), Hide("INFO") }, { 2 } },
        PassCase {
            "ShowOnlyRegex", { ShowOnly("^(INFO|WARN) [a-z]$", PatternKind::Regex) }, { 1, 5 } },
        PassCase { "DisabledRulesDoNothing", { Disabled(ShowOnly("ERROR")), Hide("INFO") },
            { 0, 2, 3, 5 } },
        PassCase { "OnlyDisabledRules", { Disabled(Hide("INFO")) }, { 0, 1, 2, 3, 4, 5 } },
        PassCase { "NothingPasses", { ShowOnly("nowhere") }, {} }),
    CaseName());

struct ContextCase
{
    const char* name;
    std::string text; // one character a line: 'x' passes
    int contextLines;
    Lines rows;
    Lines context;
};

class ContextLinesTest : public ::testing::TestWithParam<ContextCase>
{
};

TEST_P(ContextLinesTest, RowsHoldTheLinesAroundEachPassingLineOnce)
{
    const ContextCase& c = GetParam();
    std::string text;
    // Line breaks go between the characters, not after the last one; a break at the end would add
    // an empty line that could turn up as context.
    for (const char ch : c.text)
        text += (text.empty() ? "" : "\n") + std::string(1, ch);
    CTextStore store;
    Append(store, text);
    CFilterStack stack(store);
    stack.SetRules({ { ShowOnly("x") }, c.contextLines });
    EXPECT_EQ(RowsOf(stack, store), c.rows);
    EXPECT_EQ(ContextLinesOf(stack, store), c.context);
    ExpectAgrees(stack, store, stack.Rules());
}

INSTANTIATE_TEST_SUITE_P(FilterStack, ContextLinesTest,
    ::testing::Values(ContextCase { "ApartFromEachOther", "..x.......x..", 1,
                          { 1, 2, 3, 9, 10, 11 }, { 1, 3, 9, 11 } },
        ContextCase {
            "OverlappingOnce", "..x..x....", 2, { 0, 1, 2, 3, 4, 5, 6, 7 }, { 0, 1, 3, 4, 6, 7 } },
        ContextCase { "TouchingRuns", "x...x", 1, { 0, 1, 3, 4 }, { 1, 3 } },
        ContextCase { "AtTheFirstAndLastLine", "x.....x", 2, { 0, 1, 2, 4, 5, 6 }, { 1, 2, 4, 5 } },
        ContextCase { "MoreThanTheLog", "..x..", 10, { 0, 1, 2, 3, 4 }, { 0, 1, 3, 4 } },
        ContextCase { "None", ".x.x", 0, { 1, 3 }, {} }),
    CaseName());

// The pieces are chosen to end in the middle of a line where that matters, because a poll may
// deliver half a line.
struct FilteredGrowCase
{
    const char* name;
    FilterRules rules;
    std::string first; // in the store before the rules are set
    std::vector<std::string> appends; // each one poll
    Lines rows; // at the end
};

class GrowingFilteredLogTest : public ::testing::TestWithParam<FilteredGrowCase>
{
};

TEST_P(GrowingFilteredLogTest, NewLinesGoThroughTheRulesAsTheyArrive)
{
    const FilteredGrowCase& c = GetParam();
    CTextStore store;
    if (!c.first.empty())
        Append(store, c.first);
    CFilterStack stack(store);
    stack.SetRules(c.rules);
    // Made after SetRules, so that the signals counted below come from the appends alone.
    QSignalSpy changed(&stack, &CFilterStack::RowsChanged);
    for (const std::string& piece : c.appends) {
        AppendTold(stack, store, piece);
        // Compared after each piece and not just at the end, so a row that is wrong for one poll
        // is not hidden by the next.
        ExpectAgrees(stack, store, c.rules);
    }
    EXPECT_EQ(RowsOf(stack, store), c.rows);
    // One signal for each append, also when the rows stay as they were, as for "ue", which does
    // not complete "slow query".
    EXPECT_EQ(changed.size(), static_cast<qsizetype>(c.appends.size()));
}

INSTANTIATE_TEST_SUITE_P(FilterStack, GrowingFilteredLogTest,
    ::testing::Values(FilteredGrowCase { "HiddenNewLines", { { Hide("DEBUG") }, 0 }, "a\nDEBUG b\n",
                          { "c\nDEBUG d\n", "e\n" }, { 0, 2, 4, 5 } },
        FilteredGrowCase { "LastLineGrowsIntoAShowOnlyMatch", { { ShowOnly("slow query") }, 0 },
            "x\nslow q", { "ue", "ry done\n", "y\n" }, { 1 } },
        FilteredGrowCase { "LastLineGrowsIntoAHideMatch", { { Hide("DEBUG") }, 0 }, "a\nb DEB",
            { "UG\n", "c\n" }, { 0, 2, 3 } },
        FilteredGrowCase { "LastLineGrowsOutOfAnAnchoredMatch",
            { { ShowOnly("^ab$", PatternKind::Regex) }, 0 }, "ab\nab", { "c\n", "ab\n" },
            { 0, 2 } },
        FilteredGrowCase { "ContextReachesBackIntoOldLines", { { ShowOnly("x") }, 2 },
            "a\nb\nc\nd\n", { "x\n" }, { 2, 3, 4, 5 } },
        FilteredGrowCase { "ContextAfterTheLastPassingLineTakesNewLines", { { ShowOnly("x") }, 2 },
            "a\nx\n", { "b\n", "c\nd\n" }, { 0, 1, 2, 3 } },
        FilteredGrowCase { "ContextOfALineThatStopsPassing",
            { { ShowOnly("^x$", PatternKind::Regex) }, 1 }, "a\nb\nc\nx", { "y\n", "d\n" }, {} },
        FilteredGrowCase { "FromAnEmptyStore", { { ShowOnly("a"), Hide("b") }, 1 }, "",
            { "c\n", "a\n", "ab\nd\ne\n" }, { 0, 1, 2 } }),
    CaseName());

// Rules by time over ten lines whose times are 0, 10, ... 90, each line's index times ten.
struct TimeRuleCase
{
    const char* name;
    std::vector<FilterRule> rules;
    Lines passing;
};

// A rule by time carries its time as decimal digits in the pattern; kind and case are only filled
// in.
FilterRule ByTime(FilterAction action, std::int64_t time)
{
    return { action, std::to_string(time), PatternKind::Literal, true, true };
}

std::optional<std::int64_t> TenPerLine(std::int64_t time, std::int64_t lines)
{
    const std::int64_t line = std::max<std::int64_t>(0, (time + 9) / 10);
    return line < lines ? std::optional<std::int64_t>(line) : std::nullopt;
}

class TimeRuleTest : public ::testing::TestWithParam<TimeRuleCase>
{
};

TEST_P(TimeRuleTest, HidesTheLinesBeforeOrAfterATime)
{
    CTextStore store;
    Append(store, "0\n1\n2\n3\n4\n5\n6\n7\n8\n9");
    CFilterStack stack(store);
    // The lookup is given before the rules, which need it to be applied. It reads the line count
    // at each call, so it stays right when the store grows.
    stack.SetTimeLookup([&store](std::int64_t time) { return TenPerLine(time, store.LineCount); });
    stack.SetRules({ GetParam().rules, 0 });
    EXPECT_EQ(RowsOf(stack, store), GetParam().passing);
    EXPECT_EQ(stack.RuleError(0), QString());
}

INSTANTIATE_TEST_SUITE_P(Times, TimeRuleTest,
    ::testing::Values(TimeRuleCase { "Before", { ByTime(FilterAction::HideBefore, 30) },
                          { 3, 4, 5, 6, 7, 8, 9 } },
        TimeRuleCase { "BeforeATimeNoLineHas", { ByTime(FilterAction::HideBefore, 25) },
            { 3, 4, 5, 6, 7, 8, 9 } },
        TimeRuleCase { "After", { ByTime(FilterAction::HideAfter, 50) }, { 0, 1, 2, 3, 4, 5 } },
        TimeRuleCase { "Between",
            { ByTime(FilterAction::HideBefore, 30), ByTime(FilterAction::HideAfter, 50) },
            { 3, 4, 5 } },
        TimeRuleCase {
            "WithATextRule", { ByTime(FilterAction::HideBefore, 70), Hide("8") }, { 7, 9 } },
        TimeRuleCase { "BeforeEveryLine", { ByTime(FilterAction::HideBefore, -5) },
            { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 } },
        TimeRuleCase { "OffHidesNothing", { Disabled(ByTime(FilterAction::HideAfter, 0)) },
            { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 } }),
    CaseName());

TEST(FilterStackTest, ARuleByTimeHidesTheLinesThatArriveAfterItsTime)
{
    CTextStore store;
    Append(store, "0\n1\n2\n");
    CFilterStack stack(store);
    stack.SetTimeLookup([&store](std::int64_t time) { return TenPerLine(time, store.LineCount); });
    // Later than every line held: the lines that arrive are later still.
    stack.SetRules({ { ByTime(FilterAction::HideAfter, 30) }, 0 });
    ASSERT_EQ(RowsOf(stack, store), (Lines { 0, 1, 2, 3 }));
    AppendTold(stack, store, "3\n4\n");
    EXPECT_EQ(RowsOf(stack, store), (Lines { 0, 1, 2, 3 }));

    stack.SetRules({ { ByTime(FilterAction::HideBefore, 30) }, 0 });
    AppendTold(stack, store, "5\n");
    EXPECT_EQ(RowsOf(stack, store), (Lines { 3, 4, 5, 6 }));
}

TEST(FilterStackTest, ARuleByTimeInALogWithoutTimesIsMarkedAndNotApplied)
{
    CTextStore store;
    Append(store, "a\nb");
    CFilterStack stack(store);
    stack.SetRules({ { ByTime(FilterAction::HideBefore, 30), Hide("a") }, 0 });
    EXPECT_EQ(stack.RuleError(0), QStringLiteral("this log's lines have no times"));
    EXPECT_EQ(RowsOf(stack, store), (Lines { 1 }));
}

TEST(FilterStackTest, ADropOfTheOldestLinesMovesTheRowsDown)
{
    CTextStore store;
    Append(store, "keep 0\nother\nkeep 2\nother\nother\nother\nkeep 6\n");
    CFilterStack stack(store);
    const FilterRules rules { { ShowOnly("keep") }, 1 };
    stack.SetRules(rules);
    // The empty last line is context of "keep 6".
    ASSERT_EQ(RowsOf(stack, store), (Lines { 0, 1, 2, 3, 5, 6, 7 }));

    QSignalSpy changed(&stack, &CFilterStack::RowsChanged);
    // The stack is told before and after, and between the two calls the store may both drop and
    // grow. It has to move the kept rows down and decide the new lines in one step.
    stack.BeforeStoreChange();
    // Lines are dropped whole: eight bytes reach one byte into the second line, so 13 bytes go.
    ASSERT_GT(store.DropOldest(8), 0); // "keep 0\n" and "other\n"
    Append(store, "keep 7\n");
    stack.AfterStoreChange();
    ASSERT_EQ(store.DroppedLines, 2);
    // Line 1 (the old 3) was context of the old 2 only and stays; the context of the old 0
    // went with it.
    EXPECT_EQ(RowsOf(stack, store), (Lines { 0, 1, 3, 4, 5, 6 }));
    // The expected rows are taken from the shortened store alone, which works here because the
    // lost passing line had its context among the dropped lines.
    ExpectAgrees(stack, store, rules);
    EXPECT_EQ(stack.DroppedRows(store), 2); // the rows of a held pane move up by two
    EXPECT_FALSE(changed.isEmpty());

    // A drop of every line, then new text.
    stack.BeforeStoreChange();
    store.DropOldest(store.TextSize());
    stack.AfterStoreChange();
    EXPECT_EQ(stack.RowCount(store), 0);
    // The count runs on over several drops: two rows from the first and the six that were left.
    EXPECT_EQ(stack.DroppedRows(store), 8);
    AppendTold(stack, store, "nothing\nkeep\n");
    EXPECT_EQ(RowsOf(stack, store), (Lines { 0, 1, 2 }));
}

TEST(FilterStackTest, WithoutARuleEveryLineIsARowAndDropsCountAsRows)
{
    CTextStore store;
    Append(store, "a\nb\nc\n");
    CFilterStack stack(store);
    EXPECT_FALSE(stack.IsFiltering());
    EXPECT_EQ(RowsOf(stack, store), (Lines { 0, 1, 2, 3 }));
    EXPECT_EQ(stack.StatusText(), QString());
    // Without rules no row list is needed to follow a drop, but the count of dropped rows must
    // still move: "a" goes, "d" comes, and there are four rows as before.
    stack.BeforeStoreChange();
    store.DropOldest(2);
    Append(store, "d\n");
    stack.AfterStoreChange();
    EXPECT_EQ(RowsOf(stack, store), (Lines { 0, 1, 2, 3 }));
    EXPECT_EQ(stack.DroppedRows(store), 1);
}

TEST(FilterStackTest, AStartOverBelowTheOldTextIsFilteredAsNewLines)
{
    // A truncated or rotated log is read again from its start below the old text, which may
    // end without a line break: the new file's first line joins no old one.
    CTextStore store;
    Append(store, "old match\nold tail without break");
    CFilterStack stack(store);
    stack.SetRules({ { ShowOnly("match") }, 0 });
    AppendTold(stack, store, "\nnew match\nnew other\n");
    EXPECT_EQ(RowsOf(stack, store), (Lines { 0, 2 }));
}

TEST(FilterStackTest, AnInvalidPatternIsMarkedAndNotApplied)
{
    CTextStore store;
    Append(store, "a(b\nab\nc\n");
    CFilterStack stack(store);
    stack.SetRules({ { ShowOnly("a(b", PatternKind::Regex), Hide("c") }, 0 });
    EXPECT_TRUE(stack.RuleError(0).contains(QStringLiteral("offset")))
        << stack.RuleError(0).toStdString();
    EXPECT_EQ(stack.RuleError(1), QString());
    EXPECT_EQ(RowsOf(stack, store), (Lines { 0, 1, 3 }));
    EXPECT_EQ(stack.RuleLineCount(0), 0);
    EXPECT_EQ(stack.RuleLineCount(1), 1);

    // With its single rule invalid, the stack behaves as if it had none.
    stack.SetRules({ { ShowOnly("a(b", PatternKind::Regex) }, 0 });
    EXPECT_FALSE(stack.IsFiltering());
    EXPECT_EQ(RowsOf(stack, store), (Lines { 0, 1, 2, 3 }));
}

// A line a pattern runs too long on counts as not matching that rule; the status says so.
TEST(FilterStackTest, ALineAPatternRunsTooLongOnMatchesNotAndIsNamed)
{
    CTextStore store;
    // The nested repeat can split forty letters in a vast number of ways, and the "b" makes each
    // of them fail at the end, so the search runs into its limit.
    const std::string runaway = std::string(40, 'a') + "b\n";
    Append(store, runaway + "ERROR one\nplain\n");
    CFilterStack stack(store);
    stack.SetRules({ { ShowOnly("(a+)+$|ERROR", PatternKind::Regex) }, 0 });
    ASSERT_TRUE(WaitUntilDone(stack));
    EXPECT_EQ(RowsOf(stack, store), (Lines { 1 }));
    // The store has a fourth, empty line after the final break, but the status counts three. The
    // line it names is counted from 1.
    EXPECT_EQ(stack.StatusText(),
        QStringLiteral("1 of 3 lines shown; 1 line skipped: a filter's pattern ran too long on "
                       "it (line 1)"));

    // As a Hide rule the line shows.
    stack.SetRules({ { Hide("(a+)+$|ERROR", PatternKind::Regex) }, 0 });
    // No match means not hidden, so the same line that a ShowOnly rule left out is kept by a Hide
    // rule.
    EXPECT_EQ(RowsOf(stack, store), (Lines { 0, 2, 3 }));

    AppendTold(stack, store, runaway);
    EXPECT_EQ(RowsOf(stack, store), (Lines { 0, 2, 3, 4 }));
    EXPECT_EQ(stack.StatusText(),
        QStringLiteral("3 of 4 lines shown; 2 lines skipped: a filter's pattern ran too long on "
                       "them (first: line 1)"));
}

TEST(FilterStackTest, TheStatusCountsRowsAndEachRuleItsLines)
{
    CTextStore store;
    std::string text;
    // Half of the 1204 lines carry DEBUG, so 602 are shown, and "miss" makes the total 1,205.
    for (int i = 0; i < 1204; ++i)
        text += i % 2 == 0 ? "hit\n" : "hit DEBUG\n";
    Append(store, text + "miss\n");
    CFilterStack stack(store);
    stack.SetRules({ { ShowOnly("hit"), Hide("DEBUG"), Disabled(Hide("miss")) }, 0 });
    ASSERT_TRUE(WaitUntilDone(stack));
    EXPECT_EQ(stack.StatusText(), QStringLiteral("602 of 1,205 lines shown"));
    // Each rule counts the lines it matches by itself, whatever the others decide: all 1204
    // contain "hit", though half of them are hidden. A disabled rule counts none.
    EXPECT_EQ(stack.RuleLineCount(0), 1204);
    EXPECT_EQ(stack.RuleLineCount(1), 602);
    EXPECT_EQ(stack.RuleLineCount(2), 0);
    stack.SetRules({});
    EXPECT_EQ(stack.StatusText(), QString());
}

TEST(FilterStackTest, ABigStoreIsFilteredOnTheWorkerAndNewRulesReplaceTheRunningOnes)
{
    CTextStore store;
    Append(store, BigLog(300000));
    CFilterStack stack(store);
    // Small pieces give the second set of rules a running worker to replace.
    MakeWorkPiecesSmall(stack);
    QSignalSpy changed(&stack, &CFilterStack::RowsChanged);

    stack.SetRules({ { Hide("ERROR") }, 0 });
    // If the work were already finished here, the checks of the running state would prove nothing,
    // so the test stops at this point.
    ASSERT_TRUE(stack.IsWorking());
    EXPECT_TRUE(stack.StatusText().startsWith(QStringLiteral("filtering ... ")))
        << stack.StatusText().toStdString();
    // Until the worker is done the rows are the rules' before: every line.
    EXPECT_EQ(stack.RowCount(store), store.LineCount);

    const FilterRules rules { { ShowOnly("ERROR.*q", PatternKind::Regex), Hide("request 7") }, 1 };
    stack.SetRules(rules);
    ASSERT_TRUE(WaitUntilDone(stack));
    ExpectAgrees(stack, store, rules);
    // One signal in all: the first rules were replaced before they took effect, so their rows
    // never showed and were never announced.
    EXPECT_EQ(changed.size(), 1);
    EXPECT_TRUE(stack.StatusText().endsWith(QStringLiteral(" of 300,000 lines shown")))
        << stack.StatusText().toStdString();
}

TEST(FilterStackTest, TheLogGrowingAndDroppingWhileTheWorkerRunsLosesNoLine)
{
    CTextStore store;
    Append(store, BigLog(300000));
    CFilterStack stack(store);
    MakeWorkPiecesSmall(stack);
    const FilterRules rules { { ShowOnly("ERROR slow"), Hide("queue") }, 2 };
    stack.SetRules(rules);
    ASSERT_TRUE(stack.IsWorking());
    // Polls land while the workers run: each stops them first and they go on after.
    AppendTold(stack, store, "tail ERROR slow one\n");
    // This poll also takes away 1 MiB from the start, as much as a whole segment, so line numbers
    // shift while decisions are still outstanding.
    stack.BeforeStoreChange();
    store.DropOldest(1 << 20);
    Append(store, "tail ERROR slow two\nplain\n");
    stack.AfterStoreChange();
    ASSERT_TRUE(WaitUntilDone(stack));
    // The comparison covers the whole store, so a line that was skipped or judged twice around an
    // interruption would show up here.
    ExpectAgrees(stack, store, rules);

    // A big poll once the rules are in force is decided on the worker too; meanwhile the
    // rows stay those before it.
    const std::int32_t rowsBefore = stack.RowCount(store);
    AppendTold(stack, store, BigLog(20000));
    EXPECT_TRUE(stack.IsWorking());
    EXPECT_EQ(stack.RowCount(store), rowsBefore);
    ASSERT_TRUE(WaitUntilDone(stack));
    ExpectAgrees(stack, store, rules);
}

TEST(FilterStackTest, DestroyingTheStackWhileTheWorkerRunsStopsIt)
{
    CTextStore store;
    Append(store, BigLog(300000));
    {
        // The inner block ends the stack's life while its worker is still running; the store lives
        // on outside it, so the worker's text is valid until the stack has stopped it.
        CFilterStack stack(store);
        MakeWorkPiecesSmall(stack);
        stack.SetRules({ { Hide("ERROR") }, 1 });
        EXPECT_TRUE(stack.IsWorking());
    }
    // The queued reports of the workers reach no stack.
    QCoreApplication::processEvents();
}

} // namespace
