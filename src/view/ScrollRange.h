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
