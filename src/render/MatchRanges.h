#pragma once

#include "textstore/Matcher.h"

#include <cstdint>
#include <string_view>
#include <vector>

// The byte ranges of one line that a matcher hits, for painting their background: in order,
// none overlapping, empty hits left out. Looks from byte `from` on (the line before it still
// counts for anchors and lookbehind) and stops at a hit starting at or past `until`, and when
// the engine gives up, keeping what it found before: a paint matches only around what shows.
class CMatchRanges
{
public:
    struct SRange
    {
        std::int32_t Start;
        std::int32_t End; // one past the last byte
    };

    void Find(const CMatcher& matcher, std::string_view line, std::size_t from, std::size_t until);
    void Clear();
    const std::vector<SRange>& Ranges() const { return m_ranges; }

private:
    std::vector<SRange> m_ranges;
};
