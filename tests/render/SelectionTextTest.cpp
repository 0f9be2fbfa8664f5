/*
 * Appends a log to a store and compares the text copied from a byte range with the expected UTF-8,
 * in which line breaks come out as a single line feed.
 */
#include "render/SelectionText.h"

#include "support/CaseName.h"
#include "textstore/TextStore.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct CopyCase
{
    const char* name;
    std::string log;
    std::int64_t first;
    // Offset of the last byte copied, not one past it: 1 to 6 in "ab\ncd\nef" gives "b\ncd\ne".
    std::int64_t last;
    std::string text;
};

// Touching either byte of a CRLF break copies one line feed. Bytes that don't decode become one
// replacement character apiece, so a sequence cut after two bytes gives two. Offsets outside the
// text are cut to it: -3 to 10 copies the whole of "ab".
const CopyCase kCopyCases[] = {
    { "LF log across lines", "ab\ncd\nef", 1, 6, "b\ncd\ne" },
    { "CRLF breaks become LF", "ab\r\ncd\r\n", 0, 7, "ab\ncd\n" },
    { "ending on the CR of a CRLF break", "ab\r\ncd", 0, 2, "ab\n" },
    { "starting on the LF of a CRLF break", "ab\r\ncd", 3, 4, "\nc" },
    { "CR break", "a\rb\r", 0, 3, "a\nb\n" },
    { "CR before LF in an LF log", "top\nab\r\ncd\n", 4, 9, "ab\ncd" },
    { "ending on the CR before LF", "top\nab\r\ncd\n", 4, 6, "ab\n" },
    { "CRLF log keeps a lone LF inside its line", "top\r\na\nb\r\n", 5, 7, "a\nb" },
    { "empty line", "a\nb\n\nc", 0, 5, "a\nb\n\nc" },
    { "tabs and UTF-8 as they are", "\t\xE4\xB8\xAD\xC3\xA9", 0, 5, "\t\xE4\xB8\xAD\xC3\xA9" },
    { "bytes that are not UTF-8",
        "a\xFF"
        "b\xE2\x82",
        0, 4,
        "a\xEF\xBF\xBD"
        "b\xEF\xBF\xBD\xEF\xBF\xBD" },
    { "a character cut by the selection", "\xC3\xA9z", 1, 2, "\xEF\xBF\xBDz" },
    { "offsets past the text", "ab", -3, 10, "ab" },
    { "long ASCII stretch", std::string(100, 'x') + "\xC3\xA9" + std::string(70, 'y'), 0, 171,
        std::string(100, 'x') + "\xC3\xA9" + std::string(70, 'y') },
};

class SelectionTextTest : public ::testing::TestWithParam<CopyCase>
{
};

TEST_P(SelectionTextTest, CopiesAsUtf8WithLineFeeds)
{
    const CopyCase& c = GetParam();
    CTextStore store;
    ASSERT_TRUE(store.Append(c.log.data(), static_cast<std::int32_t>(c.log.size())));
    EXPECT_EQ(SelectedText(store, c.first, c.last), c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, SelectionTextTest, ::testing::ValuesIn(kCopyCases), CaseName());

} // namespace
