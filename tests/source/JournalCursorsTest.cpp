/*
 * Checks that the cursor store gives back, byte for byte and under its position, each string put
 * into it. One table of strings is added in order, then the count and each position are compared
 * with that table, and the positions just outside it must give nothing.
 */
#include "source/JournalCursors.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const std::string FILE_A = "s=0123456789abcdef0123456789abcdef";
const std::string FILE_B = "s=fedcba9876543210fedcba9876543210";
const std::string BOOT = "b=00112233445566778899aabbccddeeff";

// Cursors of two journal files, and some that do not look as the journal writes them.
TEST(JournalCursorsTest, GivesBackEachCursorAsItWasAdded)
{
    // The last five do not have the full set of parts: empty text, stray semicolons, capital hex
    // digits. They must come back unchanged too, not tidied or lower-cased.
    const std::vector<std::string> cursors {
        FILE_A + ";i=1;" + BOOT + ";m=2a;t=60d3c1a0b7e00;x=9f3a",
        FILE_A + ";i=2;" + BOOT + ";m=2b;t=60d3c1a0b7e01;x=1c",
        FILE_B + ";i=1;" + BOOT + ";m=2c;t=60d3c1a0b7e02;x=77",
        "",
        "no parts at all",
        ";;" + FILE_A + ";;",
        "s=0123456789ABCDEF0123456789ABCDEF;i=3",
        FILE_A,
    };
    CJournalCursors kept;
    for (const std::string& cursor : cursors)
        kept.Add(cursor);
    ASSERT_EQ(kept.Count(), std::ssize(cursors));
    for (std::size_t line = 0; line < cursors.size(); ++line)
        EXPECT_EQ(kept.At(static_cast<std::int64_t>(line)), cursors[line]) << line;
    EXPECT_EQ(kept.At(std::ssize(cursors)), std::nullopt);
    EXPECT_EQ(kept.At(-1), std::nullopt);
}

} // namespace
