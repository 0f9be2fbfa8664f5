#include "StoreTestSupport.h"
#include "textstore/TextStore.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using storetest::Append;

namespace {

std::vector<std::string> LineTexts(const CTextStore& store)
{
    std::vector<std::string> lines;
    for (std::int32_t i = 0; i < store.LineCount; ++i)
        lines.emplace_back(store.LineText(i));
    return lines;
}

struct EndCase
{
    const char* Name;
    std::string Before; // the text whose last line is ended
    std::string After; // what is appended then
    std::vector<std::string> Lines;
    std::int32_t LongestLine;
};

class EndLastLine : public testing::TestWithParam<EndCase>
{
};

// The text appended after the end of the last line starts a line of its own, and the old
// text keeps what its last line held.
TEST_P(EndLastLine, NextAppendStartsALineOfItsOwn)
{
    const EndCase& c = GetParam();
    CTextStore store;
    Append(store, c.Before);
    ASSERT_TRUE(store.EndLastLine());
    Append(store, c.After);

    EXPECT_EQ(std::string(store.TextRange(0, store.TextSize())), c.Before + c.After);
    EXPECT_EQ(LineTexts(store), c.Lines);
    EXPECT_EQ(store.LongestLine, c.LongestLine);
    for (std::int32_t i = 0; i < store.LineCount; ++i)
        EXPECT_EQ(store.Entry(i).Number, static_cast<std::uint32_t>(i));
}

INSTANTIATE_TEST_SUITE_P(Store, EndLastLine,
    testing::Values(
        EndCase { "UnfinishedLine", "one\ntwo", "three\n", { "one", "two", "three", "" }, 5 },
        EndCase { "FinishedLineStaysAsItIs", "one\n", "two\n", { "one", "two", "" }, 3 },
        EndCase { "NothingYet", "", "first\n", { "first", "" }, 5 },
        EndCase { "NoTerminatorKnownYet", "abc", "\ndef\n", { "abc", "", "def", "" }, 3 },
        // A CR that ends CR LF text and an LF that begins the next are two files' bytes,
        // not one line break.
        EndCase { "OpenCrBeforeAnLf", "a\r\nb\r", "\nc\r\n", { "a", "b\r", "\nc", "" }, 2 },
        EndCase { "OpenCrBeforeACrLf", "a\r\nb\r", "\r\nc\r\n", { "a", "b\r", "", "c", "" }, 2 }),
    [](const testing::TestParamInfo<EndCase>& tested) { return tested.param.Name; });

TEST(EndLastLine, TwiceIsOnce)
{
    CTextStore store;
    Append(store, "one\ntwo");
    ASSERT_TRUE(store.EndLastLine());
    ASSERT_TRUE(store.EndLastLine());
    EXPECT_EQ(store.LineCount, 3);
}

// The ended line is counted as the file's last line when the oldest text goes.
TEST(EndLastLine, DroppingEverythingCountsTheEndedLine)
{
    CTextStore store;
    Append(store, "one\ntwo");
    ASSERT_TRUE(store.EndLastLine());
    EXPECT_EQ(store.DropOldest(store.TextSize()), 7);
    EXPECT_EQ(store.DroppedLines, 2);
    EXPECT_EQ(store.LineCount, 0);
    Append(store, "three\n");
    EXPECT_EQ(LineTexts(store), (std::vector<std::string> { "three", "" }));
}

} // namespace

namespace {

// Lines ended where no terminator follows keep their text as older lines go before them,
// among enough lines for several blocks of the index.
TEST(EndLastLine, EndedLinesKeepTheirTextWhenOlderLinesDrop)
{
    CTextStore store;
    std::vector<std::string> expected { "b", "c" };
    Append(store, "a\nb");
    ASSERT_TRUE(store.EndLastLine());
    Append(store, "c");
    ASSERT_TRUE(store.EndLastLine());
    std::string many;
    for (int i = 0; i < 700; ++i) {
        many += "line " + std::to_string(i) + "\n";
        expected.push_back("line " + std::to_string(i));
    }
    Append(store, many);
    expected.emplace_back();
    store.SetMarks(600, MARK_TAG);

    EXPECT_EQ(store.DropOldest(1), 2);
    EXPECT_EQ(LineTexts(store), expected);
    EXPECT_EQ(store.LineMarks(599), MARK_TAG);
    EXPECT_EQ(store.CountMarked(MARK_TAG), 1);
    EXPECT_EQ(store.DropOldest(2), 2);
    expected.erase(expected.begin(), expected.begin() + 2);
    EXPECT_EQ(LineTexts(store), expected);
    EXPECT_EQ(store.LineMarks(597), MARK_TAG);
}

} // namespace
