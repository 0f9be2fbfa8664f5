/*
 * Keeps styles as a run of change points sorted by offset. Set appends at the end, DropBefore
 * trims the front, and the readers step back one from the first change past an offset.
 */
#include "document/TextColours.h"

#include <algorithm>
#include <iterator>

void CTextColours::Set(std::int64_t at, const STextStyle& style)
{
    if (!m_changes.empty() && m_changes.back().At >= at) {
        // Codes with no text between them: the last one counts.
        m_changes.pop_back();
    }
    const STextStyle before = m_changes.empty() ? STextStyle {} : m_changes.back().Style;
    // Neighbouring changes thus differ: red at 5, then plain at 5, leaves nothing stored.
    if (before == style)
        return;
    m_changes.push_back({ at, style });
}

std::deque<CTextColours::SChange>::const_iterator CTextColours::After(std::int64_t at) const
{
    return std::upper_bound(m_changes.begin(), m_changes.end(), at,
        [](std::int64_t offset, const SChange& change) { return offset < change.At; });
}

STextStyle CTextColours::At(std::int64_t at) const
{
    const auto after = After(at);
    return after == m_changes.begin() ? STextStyle {} : std::prev(after)->Style;
}

void CTextColours::Changes(std::int64_t from, std::int64_t to, std::vector<SChange>& out) const
{
    auto change = After(from);
    // This entry carries from itself, even when its change began earlier.
    out.push_back({ from, change == m_changes.begin() ? STextStyle {} : std::prev(change)->Style });
    for (; change != m_changes.end() && change->At < to; ++change)
        out.push_back(*change);
}

void CTextColours::DropBefore(std::int64_t at)
{
    const auto after = After(at);
    if (after == m_changes.begin())
        return;
    // The change before after stays, since it still styles the text at at.
    m_changes.erase(m_changes.begin(), std::prev(after));
}
