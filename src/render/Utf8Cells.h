#pragma once

#include <cstdint>

// Screen cells of log text. The text is shown as UTF-8, as a terminal shows it: most code
// points take one cell, East Asian wide ones two and combining marks none, while the store
// counts columns in bytes: a decoded cell knows how many bytes it stands for.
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

// The length of the well-formed UTF-8 sequence at text (1 to 4), or 0 for a byte that starts
// none (remaining bytes of the line left, at least 1).
std::int32_t Utf8SequenceLength(const unsigned char* text, std::int32_t remaining);

// How many cells a decoded glyph takes: 0 (combining and format marks, drawn over the cell
// before them), 1 or 2 (East Asian wide and fullwidth). A tab counts 1 here; its width comes
// from the tab stops.
std::int32_t CellsOf(char32_t glyph);

// How many leading bytes of text (at most length) are ASCII other than tab: one byte and one
// width each. Lets a painter step over long invisible stretches at the speed of a scan.
std::int32_t PlainAsciiPrefix(const unsigned char* text, std::int32_t length);
// How many leading bytes of text (at most length) are ASCII, tabs included: bytes that are
// valid UTF-8 as they stand, so a copy can take them without decoding.
std::int32_t AsciiPrefix(const unsigned char* text, std::int32_t length);
