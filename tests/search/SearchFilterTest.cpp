#include "search/SearchFilter.h"

#include "LogTestSupport.h"
#include "support/CaseName.h"
#include "textstore/LineScan.h"
#include "textstore/TextStore.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The lines each matched alone, from scratch: what the filter must agree with.
std::vector<std::int32_t> Expected(
    const CTextStore& store, const std::string& pattern, PatternKind kind, bool matchCase)
{
    const MatcherResult made = MakeMatcher(pattern, kind, matchCase);
    std::vector<std::int32_t> lines;
    for (std::int32_t i = 0; i < store.LineCount; ++i) {
        MatchHit hit {};
        if (made.Matcher->Next(store.LineText(i), 0, hit) == MatchStatus::Hit)
            lines.push_back(i);
    }
    return lines;
}

bool WaitUntilDone(const CSearchFilter& filter)
{
    return WaitWhile([&] { return filter.IsSearching(); });
}

struct GrowCase
{
    const char* name;
    std::string pattern;
    PatternKind kind;
    bool matchCase;
    std::string first; // in the store before the search
    std::vector<std::string> appends; // each one poll
    std::vector<std::int32_t> lines; // matching at the end
};

class GrowingLogTest : public ::testing::TestWithParam<GrowCase>
{
};

TEST_P(GrowingLogTest, NewMatchingLinesAppearAsTheyArrive)
{
    const GrowCase& c = GetParam();
    CTextStore store;
    if (!c.first.empty())
        Append(store, c.first);
    CSearchFilter filter(store);
    ASSERT_TRUE(filter.SetPattern(c.pattern, c.kind, c.matchCase));
    for (const std::string& piece : c.appends) {
        AppendTold(filter, store, piece);
        EXPECT_EQ(filter.Lines(), Expected(store, c.pattern, c.kind, c.matchCase))
            << "after " << piece;
    }
    EXPECT_EQ(filter.Lines(), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Filter, GrowingLogTest,
    ::testing::Values(GrowCase { "LiteralInNewLines", "slow", PatternKind::Literal, true,
                          "a slow\nb\n", { "c\nslow d\n", "e\n", "f slow\n" }, { 0, 3, 5 } },
        // The hit is completed by a later poll: the last line grows into a match.
        GrowCase { "LastLineGrowsIntoAMatch", "slow query", PatternKind::Literal, true, "x\nslow q",
            { "ue", "ry done\n", "y\n" }, { 1 } },
        // The last line grows out of what an anchored pattern accepted.
        GrowCase { "LastLineGrowsOutOfAnAnchoredMatch", "^ab$", PatternKind::Regex, true, "ab\nab",
            { "c\n", "ab\n" }, { 0, 2 } },
        GrowCase { "WithoutCase", "error", PatternKind::Literal, false, "",
            { "ERROR one\n", "fine\nError two\n" }, { 0, 2 } },
        GrowCase { "RegexAlternatives", "ERROR.*(queue|slow)", PatternKind::Regex, true,
            "ERROR a queue\nERROR b\n", { "slow ERROR\n", "ERROR x slow\n" }, { 0, 3 } },
        GrowCase {
            "FromAnEmptyStore", "a", PatternKind::Literal, true, "", { "b\n", "a\n" }, { 1 } }),
    CaseName());

TEST(SearchFilterTest, ADropOfTheOldestLinesMovesTheMatchesDown)
{
    CTextStore store;
    Append(store, "keep 0\nother\nkeep 2\nother\nkeep 4\n");
    CSearchFilter filter(store);
    ASSERT_TRUE(filter.SetPattern("keep", PatternKind::Literal, true));
    ASSERT_EQ(filter.Lines(), (std::vector<std::int32_t> { 0, 2, 4 }));

    QSignalSpy changed(&filter, &CSearchFilter::LinesChanged);
    filter.BeforeStoreChange();
    ASSERT_GT(store.DropOldest(8), 0); // "keep 0\n" and "other\n"
    Append(store, "keep 5\n");
    filter.AfterStoreChange();
    EXPECT_EQ(store.DroppedLines, 2);
    EXPECT_EQ(filter.Lines(), (std::vector<std::int32_t> { 0, 2, 3 }));
    EXPECT_EQ(filter.Lines(), Expected(store, "keep", PatternKind::Literal, true));
    EXPECT_EQ(filter.DroppedRows(store), 1); // the rows of a held pane move up by one
    EXPECT_FALSE(changed.isEmpty());

    // A drop of every line, then new text.
    filter.BeforeStoreChange();
    store.DropOldest(store.TextSize());
    filter.AfterStoreChange();
    EXPECT_TRUE(filter.Lines().empty());
    AppendTold(filter, store, "nothing\nkeep\n");
    EXPECT_EQ(filter.Lines(), (std::vector<std::int32_t> { 1 }));
}

TEST(SearchFilterTest, AStartOverBelowTheOldTextIsMatchedAsNewLines)
{
    // A truncated or rotated log is read again from its start below the old text, which
    // may end without a line break: the new file's first line joins no old one.
    CTextStore store;
    Append(store, "old match\nold tail without break");
    CSearchFilter filter(store);
    ASSERT_TRUE(filter.SetPattern("match", PatternKind::Literal, true));
    AppendTold(filter, store, "\nnew match\nnew other\n");
    EXPECT_EQ(filter.Lines(), (std::vector<std::int32_t> { 0, 2 }));
}

TEST(SearchFilterTest, TypingOnCancelsTheSearchOfABigLog)
{
    CTextStore store;
    Append(store, BigLog(400000));
    CSearchFilter filter(store);
    filter.Control.PieceBytes = 64 << 10;

    // Each keystroke replaces the search before it is done; only the last one counts.
    const std::vector<std::string> typed { "E", "ER", "ERR", "ERRO", "ERROR.*q" };
    for (const std::string& pattern : typed)
        ASSERT_TRUE(filter.SetPattern(pattern, PatternKind::Regex, true));
    EXPECT_TRUE(filter.IsSearching());
    EXPECT_TRUE(filter.StatusText().startsWith(QStringLiteral("searching ... ")))
        << filter.StatusText().toStdString();
    ASSERT_TRUE(WaitUntilDone(filter));
    const std::vector<std::int32_t> expected
        = Expected(store, "ERROR.*q", PatternKind::Regex, true);
    EXPECT_EQ(filter.Lines(), expected);
    EXPECT_TRUE(filter.StatusText().endsWith(QStringLiteral(" matching lines")))
        << filter.StatusText().toStdString();
}

TEST(SearchFilterTest, TheLogGrowingWhileABigSearchRunsLosesNoLine)
{
    CTextStore store;
    Append(store, BigLog(300000));
    CSearchFilter filter(store);
    filter.Control.PieceBytes = 64 << 10;
    ASSERT_TRUE(filter.SetPattern("ERROR slow", PatternKind::Literal, true));
    ASSERT_TRUE(filter.IsSearching());
    // Polls land while the workers run: each stops them first and they go on after.
    AppendTold(filter, store, "tail ERROR slow one\n");
    filter.BeforeStoreChange();
    store.DropOldest(1 << 20);
    Append(store, "tail ERROR slow two\nplain\n");
    filter.AfterStoreChange();
    ASSERT_TRUE(WaitUntilDone(filter));
    EXPECT_EQ(filter.Lines(), Expected(store, "ERROR slow", PatternKind::Literal, true));
}

TEST(SearchFilterTest, ClosingWhileSearchingStopsTheWorkers)
{
    CTextStore store;
    Append(store, BigLog(300000));
    {
        CSearchFilter filter(store);
        filter.Control.PieceBytes = 64 << 10;
        ASSERT_TRUE(filter.SetPattern("ERROR", PatternKind::Literal, true));
        EXPECT_TRUE(filter.IsSearching());
    }
    // The queued reports of the workers reach no filter.
    QCoreApplication::processEvents();
}

TEST(SearchFilterTest, AnInvalidPatternChangesNothing)
{
    CTextStore store;
    Append(store, "a(b\nab\n");
    CSearchFilter filter(store);
    ASSERT_TRUE(filter.SetPattern("ab", PatternKind::Literal, true));
    QString error;
    EXPECT_FALSE(filter.SetPattern("a(b", PatternKind::Regex, true, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("offset"))) << error.toStdString();
    EXPECT_EQ(filter.Lines(), (std::vector<std::int32_t> { 1 }));
    EXPECT_EQ(filter.StatusText(), QStringLiteral("1 matching line"));
}

// A line the pattern runs too long on counts as not matching; the lines after it, also those
// that arrive later, are matched, and the status names the lines skipped.
TEST(SearchFilterTest, LinesThePatternRunsTooLongOnAreSkippedAndNamed)
{
    CTextStore store;
    Append(store, std::string(40, 'a') + "b\nERROR one\n");
    CSearchFilter filter(store);
    ASSERT_TRUE(filter.SetPattern("(a+)+$|ERROR", PatternKind::Regex, true));
    ASSERT_TRUE(WaitUntilDone(filter));
    EXPECT_EQ(filter.Lines(), (std::vector<std::int32_t> { 1 }));
    EXPECT_EQ(filter.StatusText(),
        QStringLiteral("1 matching line; 1 line skipped: the pattern ran too long on it (line 1)"));

    AppendTold(filter, store, std::string(40000, 'a') + "b\nERROR two\n");
    ASSERT_TRUE(WaitUntilDone(filter));
    EXPECT_EQ(filter.Lines(), (std::vector<std::int32_t> { 1, 3 }));
    EXPECT_EQ(filter.StatusText(),
        QStringLiteral(
            "2 matching lines; 2 lines skipped: the pattern ran too long on them (first: line 1)"));

    // Another pattern starts afresh.
    ASSERT_TRUE(filter.SetPattern("ERROR", PatternKind::Literal, true));
    EXPECT_EQ(filter.StatusText(), QStringLiteral("2 matching lines"));
}

TEST(SearchFilterTest, TheCountGroupsItsThousands)
{
    CTextStore store;
    std::string text;
    for (int i = 0; i < 1204; ++i)
        text += "hit\n";
    Append(store, text + "miss\n");
    CSearchFilter filter(store);
    ASSERT_TRUE(filter.SetPattern("hit", PatternKind::Literal, true));
    ASSERT_TRUE(WaitUntilDone(filter));
    EXPECT_EQ(filter.StatusText(), QStringLiteral("1,204 matching lines"));
    filter.Clear();
    EXPECT_EQ(filter.StatusText(), QString());
    EXPECT_TRUE(filter.Lines().empty());
}

TEST(SearchFilterTest, RowsAreTheMatchingLines)
{
    CTextStore store;
    Append(store, "x\na\nx\nx\na\n");
    CSearchFilter filter(store);
    ASSERT_TRUE(filter.SetPattern("a", PatternKind::Literal, true));
    const CRowMap& rows = filter;
    ASSERT_EQ(rows.RowCount(store), 2);
    EXPECT_EQ(rows.LineOfRow(store, 1), 4);
    const std::vector<std::pair<std::int32_t, std::int32_t>> lineToRow { { 0, 0 }, { 1, 0 },
        { 2, 1 }, { 4, 1 }, { 5, 2 } };
    for (const auto& [line, row] : lineToRow)
        EXPECT_EQ(rows.RowAtOrAfter(store, line), row) << "line " << line;
}

} // namespace
