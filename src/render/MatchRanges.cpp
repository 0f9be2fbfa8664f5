/*
 * Collects the byte ranges a matcher hits in one line by asking for hit after hit, each search
 * starting where the last hit ended.
 */
#include "render/MatchRanges.h"

void CMatchRanges::Find(
    const CMatcher& matcher, std::string_view line, std::size_t from, std::size_t until)
{
    Clear();
    MatchHit hit {};
    while (
        from <= line.size() && from < until && matcher.Next(line, from, hit) == MatchStatus::Hit) {
        if (hit.Start >= until)
            break;
        // Without the step of one byte, the same empty hit would come back and the loop would
        // never end.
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
}
