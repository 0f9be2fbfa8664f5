/*
 * Turns the colour changes kept for a log's text into highlight ranges on one line. Collect asks
 * for the changes by their place in the whole file, resolves each style through TermColourRgb and
 * lets it reach to the next change or the line's end. The layer holds references to the colours
 * and the store, so both must outlive it, and it reuses one buffer of changes between calls.
 */
#include "render/TermColourLayer.h"

#include "render/HighlightStack.h"
#include "textstore/TextStore.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<QRgb, 16> BASIC_COLOURS { 0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE,
    0xCD00CD, 0x00CDCD, 0xE5E5E5, 0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00, 0x5C5CFF, 0xFF00FF,
    0x00FFFF, 0xFFFFFF };

QRgb PaletteRgb(std::uint32_t index)
{
    // The table's entries carry no alpha, so they are rebuilt with qRgb, which makes the colour
    // opaque.
    if (index < BASIC_COLOURS.size())
        return qRgb(
            qRed(BASIC_COLOURS[index]), qGreen(BASIC_COLOURS[index]), qBlue(BASIC_COLOURS[index]));
    constexpr std::uint32_t CUBE_START = 16;
    constexpr std::uint32_t GREYS_START = 232;
    if (index < GREYS_START) {
        // A 6 x 6 x 6 cube of red, green and blue.
        const auto level
            = [](std::uint32_t step) { return step == 0 ? 0 : 55 + 40 * static_cast<int>(step); };
        // Index 208 is 192 in the cube: steps 5, 2 and 0, so red 255, green 135 and blue 0.
        const std::uint32_t cube = index - CUBE_START;
        return qRgb(level(cube / 36), level(cube / 6 % 6), level(cube % 6));
    }
    // The greys run from 8 at index 232 to 238 at index 255.
    const int grey = 8 + 10 * static_cast<int>(index - GREYS_START);
    return qRgb(grey, grey, grey);
}

} // namespace

std::optional<QRgb> TermColourRgb(const STermColour& colour, bool bold)
{
    switch (colour.Type) {
    case STermColour::Kind::None:
        return std::nullopt;
    case STermColour::Kind::Palette:
        // Bold turns index 1 into 9; indexes from 8 up stay as they are.
        return PaletteRgb(bold && colour.Value < 8 ? colour.Value + 8 : colour.Value);
    case STermColour::Kind::Rgb:
        return qRgb(static_cast<int>(colour.Value >> 16 & 0xFF),
            static_cast<int>(colour.Value >> 8 & 0xFF), static_cast<int>(colour.Value & 0xFF));
    }
    return std::nullopt;
}

CTermColourLayer::CTermColourLayer(
    const CTextColours& colours, const CTextStore& store, const SCellPaint& plain)
    : m_colours(colours)
    , m_store(store)
    , m_plainColor(plain.Color)
    , m_plainBack(plain.Back)
{
}

std::int32_t CTermColourLayer::Collect(
    const SHighlightLine& line, std::int32_t from, std::vector<SHighlightRange>& out)
{
    if (m_colours.Empty())
        return LINE_END;
    // Changes are placed by the file's own bytes, while LineStart counts from the text still held,
    // so the dropped bytes are added.
    const std::int64_t base = m_store.DroppedBytes + m_store.LineStart(line.Line);
    m_changes.clear();
    m_colours.Changes(base + from, base + line.Length, m_changes);
    for (std::size_t i = 0; i < m_changes.size(); ++i) {
        const STextStyle& style = m_changes[i].Style;
        if (style.IsPlain())
            continue;
        // A change before from is cut to it: with base 1000 and from 20, a change at 1010 starts
        // at 20.
        const auto start
            = static_cast<std::int32_t>(std::max<std::int64_t>(m_changes[i].At - base, from));
        const auto end = i + 1 < m_changes.size()
            ? static_cast<std::int32_t>(m_changes[i + 1].At - base)
            : line.Length;
        std::optional<QRgb> color = TermColourRgb(style.Fore, style.Bold);
        // Bold brightens the text colour only, never the background.
        std::optional<QRgb> back = TermColourRgb(style.Back, false);
        if (style.Inverse) {
            // Taken before color is overwritten. Red text with no background of its own becomes
            // plain background colour on red.
            const QRgb swappedBack = color.value_or(m_plainColor);
            color = back.value_or(m_plainBack);
            back = swappedBack;
        }
        out.push_back({ start, end, static_cast<std::int32_t>(i + 1), color, back, std::nullopt });
    }
    return LINE_END;
}
