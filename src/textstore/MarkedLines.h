#pragma once

#include "textstore/ZeroedArray.h"

#include <cstdint>

namespace textstore {

// The mark bits of the few lines that have any, by line index, in line order.
class CMarkedLines
{
public:
    std::uint32_t Of(std::int32_t line) const;
    // Sets (or, with set false, clears) bits of line; false, changing nothing, when memory runs
    // out. Fastest for lines marked in order, as a tag-all marks them.
    bool Change(std::int32_t line, std::uint32_t bits, bool set);
    std::int32_t Count(std::uint32_t bits) const;
    void ClearAll(std::uint32_t bits);
    // Forgets the marks of the first `lines` lines; the others move down by as many.
    void DropFront(std::int32_t lines);
    std::size_t HeldBytes() const { return m_marks.Capacity() * sizeof(Marked); }
    void Swap(CMarkedLines& other) noexcept { m_marks.Swap(other.m_marks); }

private:
    struct Marked
    {
        std::int32_t Line;
        std::uint32_t Bits;
    };

    // The first entry whose line is at or past line.
    std::size_t LowerBound(std::int32_t line) const;
    void Erase(std::size_t at);

    CZeroedArray<Marked> m_marks;
};

} // namespace textstore
