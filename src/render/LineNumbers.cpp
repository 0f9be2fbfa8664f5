#include "render/LineNumbers.h"

#include <algorithm>

std::int64_t ShownLineNumber(std::span<const std::int64_t> startOvers, std::int64_t logLine)
{
    // Called for every line painted: a binary search, never a walk over the start-overs.
    const auto after = std::upper_bound(startOvers.begin(), startOvers.end(), logLine);
    const std::int64_t start = after == startOvers.begin() ? 0 : *(after - 1);
    return logLine - start + 1;
}

std::int64_t CurrentFileStart(std::span<const std::int64_t> startOvers)
{
    return startOvers.empty() ? 0 : startOvers.back();
}

std::int64_t LargestShownNumber(
    std::span<const std::int64_t> startOvers, std::int64_t first, std::int64_t end)
{
    if (end <= first)
        return 0;
    // Numbers rise up to each start-over and then begin again: the largest is the last line
    // before one, or the last line of all.
    std::int64_t largest = ShownLineNumber(startOvers, end - 1);
    for (const std::int64_t start : startOvers) {
        if (start > first && start < end)
            largest = std::max(largest, ShownLineNumber(startOvers, start - 1));
    }
    return largest;
}
