/*
 * Keeps mark bits in a compact array sorted by line, holding entries only for lines with at least
 * one bit set. Lookups and changes find their place through one shared search, and insertions and
 * removals shift the tail to keep the order. Whatever clears bits must also remove entries that
 * reach zero.
 */
#include "textstore/MarkedLines.h"

#include <algorithm>
#include <cstring>

namespace textstore {

std::size_t CMarkedLines::LowerBound(std::int32_t line) const
{
    const Marked* begin = m_marks.Data();
    const Marked* end = begin + m_marks.Size();
    // Lines past the last entry skip the binary search, which makes marking in ascending order
    // cheap; it also covers the empty array.
    if (begin == end || end[-1].Line < line) {
        return m_marks.Size();
    }
    return static_cast<std::size_t>(
        std::lower_bound(
            begin, end, line, [](const Marked& m, std::int32_t at) { return m.Line < at; })
        - begin);
}

std::uint32_t CMarkedLines::Of(std::int32_t line) const
{
    const std::size_t at = LowerBound(line);
    return at < m_marks.Size() && m_marks[at].Line == line ? m_marks[at].Bits : 0;
}

bool CMarkedLines::Change(std::int32_t line, std::uint32_t bits, bool set)
{
    const std::size_t at = LowerBound(line);
    if (at < m_marks.Size() && m_marks[at].Line == line) {
        Marked& marked = m_marks[at];
        marked.Bits = set ? marked.Bits | bits : marked.Bits & ~bits;
        if (marked.Bits == 0) {
            // The reference marked no longer denotes this entry after the removal, so it must not
            // be used below.
            Erase(at);
        }
        return true;
    }
    if (!set || bits == 0) {
        return true;
    }
    const std::size_t size = m_marks.Size();
    if (!m_marks.Resize(size + 1)) {
        return false;
    }
    // Fetched after Resize, since growing may move the storage.
    Marked* data = m_marks.Data();
    std::memmove(data + at + 1, data + at, (size - at) * sizeof(Marked));
    data[at] = Marked { line, bits };
    return true;
}

void CMarkedLines::Erase(std::size_t at)
{
    Marked* data = m_marks.Data();
    std::memmove(data + at, data + at + 1, (m_marks.Size() - at - 1) * sizeof(Marked));
    m_marks.Resize(m_marks.Size() - 1);
}

std::int32_t CMarkedLines::Count(std::uint32_t bits) const
{
    const Marked* begin = m_marks.Data();
    return static_cast<std::int32_t>(std::count_if(begin, begin + m_marks.Size(),
        [bits](const Marked& m) { return (m.Bits & bits) == bits; }));
}

void CMarkedLines::ClearAll(std::uint32_t bits)
{
    Marked* data = m_marks.Data();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_marks.Size(); ++i) {
        const Marked left { data[i].Line, data[i].Bits & ~bits };
        if (left.Bits != 0) {
            // kept never passes i, so compacting in place overwrites only entries already read.
            data[kept++] = left;
        }
    }
    m_marks.Resize(kept);
}

void CMarkedLines::DropFront(std::int32_t lines)
{
    const std::size_t gone = LowerBound(lines);
    Marked* data = m_marks.Data();
    const std::size_t kept = m_marks.Size() - gone;
    for (std::size_t i = 0; i < kept; ++i) {
        // Copying forward is sound because the target index never exceeds the source. Dropping 5
        // lines from entries at 2, 5 and 9 leaves 0 and 4.
        data[i] = Marked { data[gone + i].Line - lines, data[gone + i].Bits };
    }
    m_marks.Resize(kept);
}

} // namespace textstore
