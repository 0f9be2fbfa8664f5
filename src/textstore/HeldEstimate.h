#pragma once

#include <string_view>

namespace textstore {

// What a store is expected to hold in memory for each byte of text like sample, measured on
// the sample itself: its bytes compressed as the store compresses older text (zstd at level
// 1) and the line index's two bytes or so for each line. 1 for an empty sample, as plain text
// costs at the least.
double HeldPerTextByte(std::string_view sample);

} // namespace textstore
