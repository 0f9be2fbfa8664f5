#include "view/ScrollRange.h"

ScaledScrollRange ScaleScrollRange(std::int64_t pixelRange)
{
    if (pixelRange <= MAX_SCROLL_POSITIONS)
        return { static_cast<std::int32_t>(pixelRange), 1.0 };
    // Scale = range / 16000, written as the product so that the rounding matches the original.
    const double scale = static_cast<double>(pixelRange) * 0.0000625;
    return { static_cast<std::int32_t>(static_cast<double>(pixelRange) / scale), scale };
}
