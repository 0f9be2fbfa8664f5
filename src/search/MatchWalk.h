#pragma once

#include "textstore/Matcher.h"

#include <cstdint>
#include <vector>

class CTextStore;

// One hit in a store: where it starts in the store's text and how long it is.
struct SStoreHit
{
    std::int32_t Line = -1;
    std::int32_t Start = 0; // offset into the store's text
    std::int32_t Length = 0;
};

struct SWalkResult
{
    MatchStatus Status = MatchStatus::NoHit;
    SStoreHit Hit;
    bool Wrapped = false; // the walk went past the end (or the start) and went on at the other
};

// The hit after the one that starts at `from` (forward) or before it, looking only in the
// given matching lines (ascending store indexes); past the last it goes on at the first. A
// from of -1 starts before all the text, and of the text's length after it.
SWalkResult WalkToMatch(const CTextStore& store, const CMatcher& matcher,
    const std::vector<std::int32_t>& lines, std::int32_t from, bool forward);

// The first hit of line, or none (Status says which).
SWalkResult FirstMatchInLine(const CTextStore& store, const CMatcher& matcher, std::int32_t line);
