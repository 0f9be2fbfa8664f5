#pragma once

#include <cstdint>
#include <cstring>

// Screen cells of log text. The text is shown as UTF-8, one cell per code point, while the
// store counts columns in bytes: a cell knows how many bytes it stands for.
struct SCell
{
    char32_t Glyph;
    std::int32_t Bytes;
};

inline constexpr char32_t CELL_TAB = U'\t';
inline constexpr char32_t CELL_REPLACEMENT = 0xFFFD;

// The cell that starts at text (remaining bytes of the line left, at least 1). A byte that is
// not part of a valid sequence is one replacement cell; control bytes other than tab, and C1
// control code points, become visible one-cell symbols, so no control ever reaches the shaper.
SCell DecodeCell(const unsigned char* text, std::int32_t remaining);

// True when the 8 bytes at text are printable or control ASCII without a tab: 8 cells of one
// byte and one width each. Lets a painter step over long invisible stretches quickly.
inline bool IsPlainAsciiBlock(const unsigned char* text)
{
    std::uint64_t word;
    std::memcpy(&word, text, sizeof word);
    constexpr std::uint64_t highBits = 0x8080808080808080u;
    constexpr std::uint64_t lowBits = 0x0101010101010101u;
    const std::uint64_t tabs = word ^ (lowBits * '\t');
    const bool hasTab = ((tabs - lowBits) & ~tabs & highBits) != 0;
    return (word & highBits) == 0 && !hasTab;
}
