/*
 * Converts between pixel positions and a scroll bar's capped positions, reserving the bar's
 * maximum for the view's exact end in both directions.
 */
#include "view/ScrollRange.h"

#include <algorithm>
#include <cmath>

ScaledScrollRange ScaleScrollRange(std::int64_t pixelRange)
{
    if (pixelRange <= MAX_SCROLL_POSITIONS)
        return { static_cast<std::int32_t>(pixelRange), 1.0 };
    // Scale = range / 16000, written as the product so that the rounding matches the original.
    const double scale = static_cast<double>(pixelRange) * 0.0000625;
    return { static_cast<std::int32_t>(static_cast<double>(pixelRange) / scale), scale };
}

std::int32_t BarPositionOf(std::int64_t pixels, std::int64_t maxPixels, ScaledScrollRange range)
{
    if (pixels >= maxPixels)
        return range.Maximum;
    if (pixels <= 0)
        return 0;
    // Rounding must not reach the maximum before the end: with Scale 10 and Maximum 16000, pixel
    // 159996 of 160000 rounds to 16000 and is held at 15999.
    const auto position
        = static_cast<std::int64_t>(std::llround(static_cast<double>(pixels) / range.Scale));
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(position, 0, std::max(0, range.Maximum - 1)));
}

std::int64_t PixelsOfBarPosition(
    std::int64_t position, std::int64_t maxPixels, ScaledScrollRange range)
{
    // The end is returned as maxPixels itself, since position times Scale may round to a pixel
    // beside it.
    if (position >= range.Maximum)
        return maxPixels;
    if (position <= 0)
        return 0;
    const auto pixels
        = static_cast<std::int64_t>(std::llround(static_cast<double>(position) * range.Scale));
    return std::clamp<std::int64_t>(pixels, 0, maxPixels);
}
