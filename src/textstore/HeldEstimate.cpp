#include "textstore/HeldEstimate.h"

#include <algorithm>
#include <memory>
#include <zstd.h>

namespace textstore {

namespace {

constexpr int COMPRESSION_LEVEL = 1;
constexpr double INDEX_BYTES_PER_LINE = 2.0;

// Line feeds, or carriage returns in a log that has none: the lines of any terminator.
std::size_t LinesIn(std::string_view sample)
{
    const auto feeds = static_cast<std::size_t>(std::count(sample.begin(), sample.end(), '\n'));
    return feeds > 0 ? feeds
                     : static_cast<std::size_t>(std::count(sample.begin(), sample.end(), '\r'));
}

} // namespace

double HeldPerTextByte(std::string_view sample)
{
    if (sample.empty())
        return 1.0;
    const std::size_t bound = ZSTD_compressBound(sample.size());
    const auto packed = std::make_unique_for_overwrite<char[]>(bound);
    const std::size_t compressed
        = ZSTD_compress(packed.get(), bound, sample.data(), sample.size(), COMPRESSION_LEVEL);
    // Text that cannot be compressed (or memory that ran out) is held as it is.
    const std::size_t held
        = ZSTD_isError(compressed) != 0U ? sample.size() : std::min(compressed, sample.size());
    return (static_cast<double>(held) + INDEX_BYTES_PER_LINE * static_cast<double>(LinesIn(sample)))
        / static_cast<double>(sample.size());
}

} // namespace textstore
