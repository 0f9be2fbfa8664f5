/*
 * Decodes log bytes into screen cells and tells how wide each is. Utf8SequenceLength alone decides
 * what is well-formed; DecodeCell builds on it and replaces what must not be drawn as it stands.
 * The two prefix scans let callers pass over ASCII without decoding, and CellsOf finds a glyph's
 * width by a binary search of a table of ranges.
 */
#include "render/Utf8Cells.h"

#include <algorithm>
#include <iterator>

namespace {

// First and Last both belong to the range. CellsOf needs the ranges sorted by First and free of
// overlaps.
struct SWidthRange
{
    char32_t First;
    char32_t Last;
    std::int32_t Cells;
};

constexpr SWidthRange kWidthRanges[] = {
#include "render/CharWidthTable.inc"
};

// Only the second byte's range depends on the lead byte; later bytes need only be continuation
// bytes.
struct SLeadByte
{
    std::int32_t Length;
    unsigned char SecondLow;
    unsigned char SecondHigh;
};

// Well-formed sequences: the second byte's range excludes overlong forms, surrogates and code
// points past U+10FFFF. Length 0 marks a byte that cannot start a sequence.
SLeadByte ClassifyLead(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return { 2, 0x80, 0xBF };
    if (lead == 0xE0)
        return { 3, 0xA0, 0xBF };
    // Tested before the wider range below, which holds ED too. The limit 9F refuses ED A0 80,
    // which would be the surrogate U+D800.
    if (lead == 0xED)
        return { 3, 0x80, 0x9F };
    if (lead >= 0xE1 && lead <= 0xEF)
        return { 3, 0x80, 0xBF };
    if (lead == 0xF0)
        return { 4, 0x90, 0xBF };
    if (lead >= 0xF1 && lead <= 0xF3)
        return { 4, 0x80, 0xBF };
    // F4 90 would begin at U+110000, past the last code point.
    if (lead == 0xF4)
        return { 4, 0x80, 0x8F };
    return { 0, 0, 0 };
}

SCell AsciiCell(unsigned char byte)
{
    if (byte == '\t')
        return { CELL_TAB, 1 };
    // Control bytes move to the Unicode control pictures: 1B becomes U+241B. Tab was taken out
    // above because its width depends on the tab stops.
    if (byte < 0x20)
        return { static_cast<char32_t>(0x2400 + byte), 1 };
    if (byte == 0x7F)
        return { 0x2421, 1 };
    return { byte, 1 };
}

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

} // namespace

std::int32_t Utf8SequenceLength(const unsigned char* text, std::int32_t remaining)
{
    const unsigned char lead = text[0];
    if (lead < 0x80)
        return 1;
    const SLeadByte kind = ClassifyLead(lead);
    // A sequence cut off by the end of the line counts as malformed, which also keeps the reads
    // below within the remaining bytes.
    if (kind.Length == 0 || remaining < kind.Length)
        return 0;
    if (text[1] < kind.SecondLow || text[1] > kind.SecondHigh)
        return 0;
    for (std::int32_t i = 2; i < kind.Length; ++i) {
        if (!IsContinuation(text[i]))
            return 0;
    }
    return kind.Length;
}

SCell DecodeCell(const unsigned char* text, std::int32_t remaining)
{
    const unsigned char lead = text[0];
    if (lead < 0x80)
        return AsciiCell(lead);

    const std::int32_t length = Utf8SequenceLength(text, remaining);
    if (length == 0)
        return { CELL_REPLACEMENT, 1 };
    // The mask strips the length bits from the lead byte. E2 82 AC leaves 2, then 2 and 2C are
    // shifted in, giving U+20AC.
    const unsigned char leadMask = length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07;
    char32_t codePoint = lead & leadMask;
    for (std::int32_t i = 1; i < length; ++i)
        codePoint = (codePoint << 6) | (text[i] & 0x3Fu);
    // A C1 control is well-formed, so its one replacement cell stands for both bytes, whereas a
    // malformed byte is replaced alone.
    if (codePoint < 0xA0)
        return { CELL_REPLACEMENT, length };
    return { codePoint, length };
}

std::int32_t PlainAsciiPrefix(const unsigned char* text, std::int32_t length)
{
    // Whole blocks first, in a loop without early exit that the compiler can vectorise.
    constexpr std::int32_t block = 32;
    std::int32_t at = 0;
    for (; length - at >= block; at += block) {
        unsigned char odd = 0;
        for (std::int32_t i = 0; i < block; ++i) {
            const unsigned char byte = text[at + i];
            odd |= static_cast<unsigned char>((byte & 0x80) | (byte == '\t' ? 1 : 0));
        }
        // The block is left uncounted and the byte loop below finds the exact place: with a tab at
        // byte 40, one block passes and the loop goes from 32 to 40.
        if (odd != 0)
            break;
    }
    while (at < length && text[at] < 0x80 && text[at] != '\t')
        ++at;
    return at;
}

std::int32_t AsciiPrefix(const unsigned char* text, std::int32_t length)
{
    // Whole blocks first, in a loop without early exit that the compiler can vectorise.
    constexpr std::int32_t block = 32;
    std::int32_t at = 0;
    for (; length - at >= block; at += block) {
        unsigned char high = 0;
        for (std::int32_t i = 0; i < block; ++i)
            high |= text[at + i];
        if ((high & 0x80) != 0)
            break;
    }
    while (at < length && text[at] < 0x80)
        ++at;
    return at;
}

std::int32_t CellsOf(char32_t glyph)
{
    if (glyph < 0x300)
        return 1;
    const auto* end = std::end(kWidthRanges);
    // Finds the first range that starts after glyph, so only the range before it can hold glyph; a
    // glyph in a gap takes one cell.
    const auto* range = std::upper_bound(std::begin(kWidthRanges), end, glyph,
        [](char32_t value, const SWidthRange& r) { return value < r.First; });
    if (range == std::begin(kWidthRanges))
        return 1;
    --range;
    return glyph <= range->Last ? range->Cells : 1;
}
