#include "textstore/BlockGrowth.h"

#include <algorithm>
#include <limits>

namespace textstore {

namespace {
constexpr std::int64_t MIN_MARGIN = 4096;
constexpr std::int64_t MAX_CAPACITY = std::numeric_limits<std::int32_t>::max();
} // namespace

std::int32_t GrownCapacity(std::int64_t needed)
{
    if (needed < 0 || needed >= MAX_CAPACITY) {
        return 0;
    }
    // A margin that grows with the block keeps the cost of repeated growth linear overall.
    const std::int64_t margin = std::max(MIN_MARGIN, needed / 2);
    return static_cast<std::int32_t>(std::min(needed + margin, MAX_CAPACITY));
}

} // namespace textstore
