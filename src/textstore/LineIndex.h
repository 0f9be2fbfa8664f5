#pragma once

#include "textstore/ZeroedArray.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace textstore {

// Where each line of a store starts, in blocks of BLOCK_LINES lines: a 64-bit start for the
// block and each line's distance from it in 16 bits when the block spans less than 64 KiB (most
// logs), else in 32. About two bytes a line for ordinary text. The newest lines, whose block is
// not full yet, are kept apart in 32 bits. Starts never decrease.
class CLineIndex
{
public:
    static constexpr std::int32_t BLOCK_LINES = 256;

    std::int32_t Count() const { return m_count; }

    // Where line (0 <= line < Count()) starts. Inline: scans ask it once a line.
    std::int64_t Start(std::int32_t line) const
    {
        const auto block = static_cast<std::size_t>(line / BLOCK_LINES);
        const auto at = static_cast<std::size_t>(line % BLOCK_LINES);
        if (block == m_blocks.Size()) {
            return m_openBase + m_open[at];
        }
        const Block& sealed = m_blocks[block];
        return sealed.Base
            + (sealed.Wide ? m_wide[sealed.At + at] : std::int64_t { m_narrow[sealed.At + at] });
    }

    // Adds a line that starts at start (no earlier than the last one); false, changing nothing,
    // when memory runs out.
    bool Push(std::int64_t start);
    // Adds count lines that start at base + distances[i], in order; false when memory runs out,
    // with the lines added so far kept.
    bool PushAll(const std::uint32_t* distances, std::size_t count, std::int64_t base);
    // Keeps the first count lines (count <= Count()).
    void Truncate(std::int32_t count);
    // Forgets the first `lines` lines and moves the starts of the rest down by bytes; false,
    // changing nothing, when memory runs out.
    bool DropFront(std::int32_t lines, std::int64_t bytes);
    // The first line of [from, end) that starts past pos; end when none does.
    std::int32_t FirstStartingAfter(std::int64_t pos, std::int32_t from, std::int32_t end) const;
    // What the index holds in memory, in bytes.
    std::size_t HeldBytes() const;
    void Swap(CLineIndex& other) noexcept;

private:
    struct Block
    {
        std::int64_t Base;
        std::uint32_t At; // where its distances begin in m_narrow or m_wide
        std::uint32_t Wide;
    };

    // Moves the full open block to the sealed ones, its distances as narrow as they fit.
    bool Seal();

    CZeroedArray<Block> m_blocks;
    CZeroedArray<std::uint16_t> m_narrow;
    CZeroedArray<std::uint32_t> m_wide;
    std::array<std::uint32_t, BLOCK_LINES> m_open {};
    std::int64_t m_openBase = 0;
    std::int32_t m_count = 0;
};

} // namespace textstore
