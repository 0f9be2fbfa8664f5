#include "document/HeldBudget.h"

#include "textstore/TextStore.h"

#include <algorithm>

namespace {

// The share of the budget a first read plans to fill: the drops mend an estimate that was
// too low, and what was planned too high stays unread.
constexpr double PLANNED_SHARE = 7.0 / 8.0;
// No log's text is planned to be held in less than this share of its bytes, whatever a sample
// says (a file's end of zeros): a store that holds its text plain would read it all to drop it.
constexpr double LEAST_HELD_PER_TEXT_BYTE = 1.0 / 32.0;

std::int64_t WithinTheStore(std::int64_t budget, double text)
{
    const double most = CTextStore::MAX_TEXT_LENGTH;
    return static_cast<std::int64_t>(std::min(std::max(text, static_cast<double>(budget)), most));
}

} // namespace

std::int64_t TextWithinBudget(std::int64_t budget, std::int64_t heldBytes, std::int64_t textSize)
{
    if (heldBytes <= 0 || textSize <= 0)
        return WithinTheStore(budget, static_cast<double>(budget));
    return WithinTheStore(budget,
        static_cast<double>(textSize) * static_cast<double>(budget)
            / static_cast<double>(heldBytes));
}

std::int64_t TextToReadWithinBudget(std::int64_t budget, double heldPerTextByte)
{
    return WithinTheStore(budget,
        static_cast<double>(budget) * PLANNED_SHARE
            / std::max(heldPerTextByte, LEAST_HELD_PER_TEXT_BYTE));
}
