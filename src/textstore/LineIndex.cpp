/*
 * Stores line starts as a base and small distances, block by block. Push and PushAll fill the open
 * block, and Seal packs it away only when a further line needs room, so a full block may still be
 * open. Truncate unpacks the block that holds the new end, and DropFront rebuilds through Push.
 * Start relies on the open block being number m_blocks.Size().
 */
#include "textstore/LineIndex.h"

#include <algorithm>
#include <limits>

namespace textstore {

namespace {
constexpr std::int64_t NARROW_SPAN = std::numeric_limits<std::uint16_t>::max();
constexpr std::int64_t WIDE_SPAN = std::numeric_limits<std::uint32_t>::max();
constexpr auto BLOCK_SIZE = static_cast<std::size_t>(CLineIndex::BLOCK_LINES);
} // namespace

bool CLineIndex::Push(std::int64_t start)
{
    const auto sealed = static_cast<std::int32_t>(m_blocks.Size());
    // With 300 lines and one sealed block, open is 300 - 256 = 44, the slot for the new line; 256
    // with no sealed block means full but unsealed.
    std::int32_t open = m_count - sealed * BLOCK_LINES;
    if (m_count == std::numeric_limits<std::int32_t>::max()) {
        return false;
    }
    if (open == BLOCK_LINES) {
        if (!Seal()) {
            return false;
        }
        open = 0;
    }
    if (open == 0) {
        m_openBase = start;
        m_open[0] = 0;
    } else {
        const std::int64_t distance = start - m_openBase;
        if (distance > WIDE_SPAN) {
            return false;
        }
        m_open[static_cast<std::size_t>(open)] = static_cast<std::uint32_t>(distance);
    }
    ++m_count;
    return true;
}

bool CLineIndex::PushAll(const std::uint32_t* distances, std::size_t count, std::int64_t base)
{
    if (count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - m_count)) {
        return false;
    }
    for (std::size_t i = 0; i < count;) {
        std::size_t open = static_cast<std::size_t>(m_count) - m_blocks.Size() * BLOCK_SIZE;
        if (open == BLOCK_SIZE) {
            if (!Seal()) {
                return false;
            }
            open = 0;
        }
        if (open == 0) {
            m_openBase = base + distances[i];
        }
        const std::size_t room = std::min(BLOCK_SIZE - open, count - i);
        // Starts never decrease, so the last distance of the batch is its largest and one test
        // covers them all.
        if (base + distances[i + room - 1] - m_openBase > WIDE_SPAN) {
            // A block of lines too long for 32 bits: Push tells which of them cannot go in.
            for (std::size_t k = 0; k < room; ++k) {
                if (!Push(base + distances[i + k])) {
                    return false;
                }
            }
            i += room;
            continue;
        }
        // Distances arrive relative to base but are kept relative to the block's first line, so
        // shift may be negative: with base 0 and an open block at 1000, distance 1200 is stored as
        // 200.
        const std::int64_t shift = base - m_openBase;
        for (std::size_t k = 0; k < room; ++k) {
            m_open[open + k] = static_cast<std::uint32_t>(shift + distances[i + k]);
        }
        m_count += static_cast<std::int32_t>(room);
        i += room;
    }
    return true;
}

bool CLineIndex::Seal()
{
    // The last distance is the largest, so it alone picks the width: up to 65535 fits in 16 bits.
    const bool wide = m_open[BLOCK_LINES - 1] > NARROW_SPAN;
    const std::size_t at = wide ? m_wide.Size() : m_narrow.Size();
    const bool grown = wide ? m_wide.Resize(at + BLOCK_LINES) : m_narrow.Resize(at + BLOCK_LINES);
    if (!grown) {
        return false;
    }
    // Both arrays grow before anything is copied; if this step fails, the distances shrink back
    // and the open block is still whole.
    if (!m_blocks.PushBack(Block { m_openBase, static_cast<std::uint32_t>(at), wide ? 1U : 0U })) {
        wide ? m_wide.Resize(at) : m_narrow.Resize(at);
        return false;
    }
    if (wide) {
        std::copy(m_open.begin(), m_open.end(), m_wide.Data() + at);
    } else {
        std::copy(m_open.begin(), m_open.end(), m_narrow.Data() + at);
    }
    return true;
}

void CLineIndex::Truncate(std::int32_t count)
{
    // With 600 lines cut to 300, kept is 1: block 1 is unpacked, and 44 of its 256 distances stay
    // in use.
    const auto kept = static_cast<std::size_t>(count / BLOCK_LINES);
    if (kept < m_blocks.Size()) {
        // The block that holds the new end opens again; those after it go.
        const Block reopened = m_blocks[kept];
        for (std::int32_t i = 0; i < BLOCK_LINES; ++i) {
            const auto at = reopened.At + static_cast<std::size_t>(i);
            m_open[static_cast<std::size_t>(i)] = reopened.Wide != 0 ? m_wide[at] : m_narrow[at];
        }
        m_openBase = reopened.Base;
        // Going from the last block back, each At is the size its array had before that block was
        // sealed, so resizing to it removes just that block's distances.
        for (std::size_t block = m_blocks.Size(); block-- > kept;) {
            const Block& gone = m_blocks[block];
            gone.Wide != 0 ? m_wide.Resize(gone.At) : m_narrow.Resize(gone.At);
        }
        m_blocks.Resize(kept);
    }
    m_count = count;
}

bool CLineIndex::DropFront(std::int32_t lines, std::int64_t bytes)
{
    // Building a second index keeps this one intact if a Push fails, and regroups the remaining
    // lines into blocks that begin at multiples of 256 again.
    CLineIndex rest;
    for (std::int32_t line = lines; line < m_count; ++line) {
        if (!rest.Push(Start(line) - bytes)) {
            return false;
        }
    }
    Swap(rest);
    return true;
}

std::int32_t CLineIndex::FirstStartingAfter(
    std::int64_t pos, std::int32_t from, std::int32_t end) const
{
    // Gallop ahead from `from`, then halve: cheap when pos lies a few lines on, as the next
    // hit of a scan or a tag-all mostly does.
    std::int32_t low = from;
    std::int32_t step = 1;
    while (step < end - low && Start(low + step - 1) <= pos) {
        low += step;
        step *= 2;
    }
    std::int32_t high = std::min(end, low + step);
    while (low < high) {
        const std::int32_t middle = low + (high - low) / 2;
        if (Start(middle) <= pos) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

std::size_t CLineIndex::HeldBytes() const
{
    return sizeof(*this) + m_blocks.Capacity() * sizeof(Block)
        + m_narrow.Capacity() * sizeof(std::uint16_t) + m_wide.Capacity() * sizeof(std::uint32_t);
}

void CLineIndex::Swap(CLineIndex& other) noexcept
{
    m_blocks.Swap(other.m_blocks);
    m_narrow.Swap(other.m_narrow);
    m_wide.Swap(other.m_wide);
    std::swap(m_open, other.m_open);
    std::swap(m_openBase, other.m_openBase);
    std::swap(m_count, other.m_count);
}

} // namespace textstore
