#pragma once

#include <cstdint>

// The most positions a scroll bar is given; a longer pixel range is scaled down to fit.
inline constexpr std::int64_t MAX_SCROLL_POSITIONS = 16000;

// A scroll bar's range in positions, and how many pixels one position stands for.
struct ScaledScrollRange
{
    std::int32_t Maximum;
    double Scale;
};

// Maps a pixel range onto at most MAX_SCROLL_POSITIONS positions. Only a range above the cap is
// scaled; rounding may then leave the maximum one below the cap (16001 pixels give 15999).
ScaledScrollRange ScaleScrollRange(std::int64_t pixelRange);

// The view keeps its scroll position in pixels, from 0 to maxPixels; a bar only mirrors it.
// The bar is at its maximum exactly when the view is at its end, so that a user who drags
// the thumb to the bottom follows the end and one who is a line short of it does not.
std::int32_t BarPositionOf(std::int64_t pixels, std::int64_t maxPixels, ScaledScrollRange range);
// The pixel position a bar position stands for (coarse while the range is scaled).
std::int64_t PixelsOfBarPosition(
    std::int64_t position, std::int64_t maxPixels, ScaledScrollRange range);
