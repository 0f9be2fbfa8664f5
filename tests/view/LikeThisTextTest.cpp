/*
 * Feeds LikeThisText a log, an optional selection and a byte offset, and compares the text it
 * gives back. A selection within one line wins; otherwise the word at the offset is taken, and an
 * offset on no word gives an empty string. Each table row becomes a test of its own, named by
 * CaseName.
 */
#include "view/LikeThisText.h"

#include "support/CaseName.h"
#include "textstore/TextStore.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct LikeThisCase
{
    const char* name;
    const char* text;
    // The selection as the store keeps it (both ends included); extent 0: none.
    std::int32_t selStart;
    std::int32_t selExtent;
    std::int64_t offset;
    const char* expected;
};

void PrintTo(const LikeThisCase& param, std::ostream* out)
{
    *out << param.name;
}

// Offsets count bytes: INFO is 6 to 9, db_pool 11 to 17, the first line break 30, and é takes the
// two bytes 47 and 48. A selection of 11 with extent 8 thus covers bytes 11 to 19, "db_pool.c",
// while 25 with extent 5 ends on byte 30, the break, and falls back to the word.
const char* const g_log = "12:00 INFO db_pool.conn opened\n12:01 DEBUG caché hit\n";

const LikeThisCase g_cases[] = {
    { "WordInTheMiddle", g_log, 0, 0, 8, "INFO" },
    { "WordAtItsFirstByte", g_log, 0, 0, 6, "INFO" },
    { "WordAtItsLastByte", g_log, 0, 0, 9, "INFO" },
    { "UnderscoreBelongsToTheWord", g_log, 0, 0, 13, "db_pool" },
    { "DotEndsTheWord", g_log, 0, 0, 19, "conn" },
    { "NonAsciiLettersBelongToTheWord", g_log, 0, 0, 44, "caché" },
    { "WordAtTheEndOfTheText", "a b tail", 0, 0, 7, "tail" },
    { "SpaceIsNoWord", g_log, 0, 0, 5, "" },
    { "LineBreakIsNoWord", g_log, 0, 0, 30, "" },
    { "NoPointer", g_log, 0, 0, -1, "" },
    { "PastTheText", g_log, 0, 0, 500, "" },
    { "SelectionInsideOneLine", g_log, 11, 8, 1, "db_pool.c" },
    { "SelectionWinsOverTheWord", g_log, 0, 4, 8, "12:00" },
    { "SelectionOverALineBreakGivesTheWord", g_log, 25, 10, 8, "INFO" },
    { "SelectionEndingOnTheLineBreakGivesTheWord", g_log, 25, 5, 8, "INFO" },
};

class LikeThisTextTest : public ::testing::TestWithParam<LikeThisCase>
{
};

TEST_P(LikeThisTextTest, SelectionInOneLineElseTheWordUnderThePointer)
{
    const LikeThisCase& param = GetParam();
    CTextStore store;
    const std::string text = param.text;
    ASSERT_TRUE(store.Append(text.data(), static_cast<std::int32_t>(text.size())));
    if (param.selExtent > 0) {
        ASSERT_TRUE(store.SetSelection(param.selStart, param.selExtent));
    }
    EXPECT_EQ(LikeThisText(store, param.offset), param.expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, LikeThisTextTest, ::testing::ValuesIn(g_cases), CaseName());

} // namespace
