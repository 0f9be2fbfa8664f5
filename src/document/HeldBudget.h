#pragma once

#include <cstdint>

// How much text one log may hold within its budget, the bytes it may hold in memory (text,
// compressed or plain, and its index). A log holds at least the budget's worth of text bytes,
// what a store that keeps its text plain holds, and never more than a store can hold.

// The text that fits the budget at the held bytes per text byte a store shows now.
std::int64_t TextWithinBudget(std::int64_t budget, std::int64_t heldBytes, std::int64_t textSize);

// How much of a file's end a first read takes, when its text is expected to cost
// heldPerTextByte held bytes a byte: what fits with a margin, as the estimate may be off.
std::int64_t TextToReadWithinBudget(std::int64_t budget, double heldPerTextByte);
