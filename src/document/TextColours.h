#pragma once

#include <cstdint>
#include <deque>
#include <vector>

// A colour a terminal would give text: none (the text's own), one of the 256 palette
// colours, or red, green and blue.
struct STermColour
{
    enum class Kind : std::uint8_t
    {
        None,
        Palette,
        Rgb,
    };
    Kind Type = Kind::None;
    // The palette index (0 to 255), or 0xRRGGBB.
    std::uint32_t Value = 0;

    friend bool operator==(const STermColour&, const STermColour&) = default;
};

// How a terminal would draw text after the colour codes before it.
struct STextStyle
{
    STermColour Fore;
    STermColour Back;
    bool Bold = false;
    bool Inverse = false;

    bool IsPlain() const { return *this == STextStyle {}; }
    friend bool operator==(const STextStyle&, const STextStyle&) = default;
};

// The styles of a log's stored text, as the places where the style changes: from a stored
// offset (DroppedBytes + offset in the text) on, the text has the style of the last change at
// or before it. Text only grows at its end and is dropped from its start, so the changes stay
// in order and are kept in a deque.
class CTextColours
{
public:
    struct SChange
    {
        std::int64_t At;
        STextStyle Style;
    };

    // From at on (not before the last change), the text has style.
    void Set(std::int64_t at, const STextStyle& style);
    // The style of the byte at at.
    STextStyle At(std::int64_t at) const;
    // The style at from and every change after it before to, in order.
    void Changes(std::int64_t from, std::int64_t to, std::vector<SChange>& out) const;
    // The text before at was dropped: changes before it go, but the one in effect at it.
    void DropBefore(std::int64_t at);
    bool Empty() const { return m_changes.empty(); }

private:
    // The first change after at.
    std::deque<SChange>::const_iterator After(std::int64_t at) const;

    std::deque<SChange> m_changes;
};
