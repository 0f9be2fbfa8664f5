/*
 * Checks how raw bytes become cells on the screen, in three independent parts. The first decodes a
 * string cell by cell and compares the glyphs and the number of bytes used. The second asks how
 * many cells wide a code point is, and the third how far a run of plain ASCII reaches. Invalid
 * bytes matter throughout: they must show as replacement characters and never swallow a valid
 * neighbour.
 */
#include "render/Utf8Cells.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<SCell> CellsOf(const std::string& bytes)
{
    std::vector<SCell> cells;
    const auto* text = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto length = static_cast<std::int32_t>(bytes.size());
    // Each cell says how many bytes it used, and the next one starts there, so a cell of zero
    // bytes would loop forever. The decoder gets the bytes left, not the whole length, so that it
    // can see a sequence cut short by the end.
    for (std::int32_t at = 0; at < length;) {
        cells.push_back(DecodeCell(text + at, length - at));
        at += cells.back().Bytes;
    }
    return cells;
}

struct CellCase
{
    const char* name;
    std::string bytes;
    std::vector<char32_t> glyphs;
};

// A bad sequence gives one replacement per byte, while the well-formed C1 control gives a single
// one for its two bytes. The control bytes need an explicit length because the first is a NUL.
// Literals are split before "a" because a hex escape would take the letter as another digit.
const CellCase kCellCases[] = {
    { "ascii", "ab", { U'a', U'b' } },
    { "two byte", "\xC3\xA9", { 0xE9 } },
    { "three byte", "\xE2\x82\xAC", { 0x20AC } },
    { "four byte", "\xF0\x9F\x98\x80", { 0x1F600 } },
    { "tab stays a tab", "\t", { CELL_TAB } },
    { "control bytes become pictures", std::string("\x00\x01\x1F", 3), { 0x2400, 0x2401, 0x241F } },
    { "delete", "\x7F", { 0x2421 } },
    { "stray continuation",
        "\x80"
        "a",
        { CELL_REPLACEMENT, U'a' } },
    { "lead without continuation",
        "\xC3"
        "a",
        { CELL_REPLACEMENT, U'a' } },
    { "cut three-byte sequence", "\xE2\x82", { CELL_REPLACEMENT, CELL_REPLACEMENT } },
    { "overlong slash", "\xC0\xAF", { CELL_REPLACEMENT, CELL_REPLACEMENT } },
    { "overlong three byte", "\xE0\x80\xAF",
        { CELL_REPLACEMENT, CELL_REPLACEMENT, CELL_REPLACEMENT } },
    { "surrogate", "\xED\xA0\x80", { CELL_REPLACEMENT, CELL_REPLACEMENT, CELL_REPLACEMENT } },
    { "past U+10FFFF", "\xF4\x90\x80\x80",
        { CELL_REPLACEMENT, CELL_REPLACEMENT, CELL_REPLACEMENT, CELL_REPLACEMENT } },
    { "invalid lead bytes", "\xFE\xFF", { CELL_REPLACEMENT, CELL_REPLACEMENT } },
    { "C1 control", "\xC2\x85", { CELL_REPLACEMENT } },
    { "first after C1", "\xC2\xA0", { 0xA0 } },
};

class Utf8CellsTest : public ::testing::TestWithParam<CellCase>
{
};

TEST_P(Utf8CellsTest, OneCellPerCodePointOrBadByte)
{
    const CellCase& c = GetParam();
    const std::vector<SCell> cells = CellsOf(c.bytes);
    std::vector<char32_t> glyphs;
    std::int32_t bytes = 0;
    for (const SCell& cell : cells) {
        glyphs.push_back(cell.Glyph);
        bytes += cell.Bytes;
    }
    EXPECT_EQ(glyphs, c.glyphs);
    // The bytes must add up to the input, so that no byte is skipped or counted twice even where
    // the glyphs look right.
    EXPECT_EQ(bytes, static_cast<std::int32_t>(c.bytes.size()));
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf8CellsTest, ::testing::ValuesIn(kCellCases), CaseName());

struct WidthCase
{
    const char* name;
    char32_t glyph;
    std::int32_t cells;
};

const WidthCase kWidthCases[] = {
    { "ascii", U'a', 1 },
    { "accented letter", 0xE9, 1 },
    { "soft hyphen shows", 0xAD, 1 },
    { "combining acute", 0x301, 0 },
    { "enclosing circle", 0x20DD, 0 },
    { "zero width space", 0x200B, 0 },
    { "Hangul medial vowel", 0x1161, 0 },
    { "Hangul syllable", 0xAC00, 2 },
    { "CJK ideograph", 0x4E2D, 2 },
    { "CJK extension B", 0x20000, 2 },
    { "fullwidth letter", 0xFF21, 2 },
    { "halfwidth katakana", 0xFF71, 1 },
    { "emoji", 0x1F600, 2 },
    { "box drawing", 0x2500, 1 },
    { "replacement character", CELL_REPLACEMENT, 1 },
    { "control picture", 0x2401, 1 },
    { "last code point", 0x10FFFF, 1 },
};

class CellsOfTest : public ::testing::TestWithParam<WidthCase>
{
};

TEST_P(CellsOfTest, TakesTheCellsATerminalGivesIt)
{
    // The leading :: is needed: the helper of the same name in this namespace would otherwise hide
    // the function under test.
    EXPECT_EQ(::CellsOf(GetParam().glyph), GetParam().cells);
}

INSTANTIATE_TEST_SUITE_P(Cases, CellsOfTest, ::testing::ValuesIn(kWidthCases), CaseName());

TEST(PlainAsciiPrefix, StopsAtTheFirstTabOrHighByteWhereverItIs)
{
    // 3 + 97 = 100 bytes. The control byte and the delete count as plain here; a tab does not.
    const std::string plain = std::string("\x01\x7F ", 3) + std::string(97, 'a');
    const auto* bytes = reinterpret_cast<const unsigned char*>(plain.data());
    EXPECT_EQ(PlainAsciiPrefix(bytes, 100), 100);
    EXPECT_EQ(PlainAsciiPrefix(bytes, 45), 45);
    // The places cover both ends and either side of byte 32, so a scan that works in blocks is
    // tested at a block's edge and in its tail.
    for (std::size_t at : { 0u, 5u, 31u, 32u, 33u, 70u, 99u }) {
        for (char odd : { '\t', '\xC3', '\x80', '\xFF' }) {
            std::string text = plain;
            text[at] = odd;
            EXPECT_EQ(PlainAsciiPrefix(reinterpret_cast<const unsigned char*>(text.data()), 100),
                static_cast<std::int32_t>(at))
                << "byte " << at;
        }
    }
}

} // namespace
