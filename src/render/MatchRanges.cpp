#include "render/MatchRanges.h"

#include <algorithm>

void CMatchRanges::Find(
    const CMatcher& matcher, std::string_view line, std::size_t from, std::size_t until)
{
    Clear();
    MatchHit hit {};
    while (
        from <= line.size() && from < until && matcher.Next(line, from, hit) == MatchStatus::Hit) {
        if (hit.Start >= until)
            break;
        if (hit.Length == 0) {
            from = hit.Start + 1;
            continue;
        }
        m_ranges.push_back({ static_cast<std::int32_t>(hit.Start),
            static_cast<std::int32_t>(hit.Start + hit.Length) });
        from = hit.Start + hit.Length;
    }
}

void CMatchRanges::Clear()
{
    m_ranges.clear();
    m_next = 0;
}

bool CMatchRanges::Contains(std::int32_t column) const
{
    if (m_ranges.empty())
        return false;
    // Columns mostly come in order: look from the range last found on, else search.
    if (m_next >= m_ranges.size() || m_ranges[m_next].Start > column) {
        m_next = static_cast<std::size_t>(
            std::upper_bound(m_ranges.begin(), m_ranges.end(), column,
                [](std::int32_t c, const SRange& range) { return c < range.End; })
            - m_ranges.begin());
    }
    while (m_next < m_ranges.size() && m_ranges[m_next].End <= column)
        ++m_next;
    return m_next < m_ranges.size() && m_ranges[m_next].Start <= column;
}
