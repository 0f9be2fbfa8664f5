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

// Where a walk ended: a hit or none, and the lines it walked past because the engine gave up
// on them (its match limit) before it found the next hit there.
struct SWalkResult
{
    MatchStatus Status = MatchStatus::NoHit;
    SStoreHit Hit;
    bool Wrapped = false; // the walk went past the end (or the start) and went on at the other
    std::int32_t Skipped = 0; // lines walked past so
    std::int32_t FirstSkipped = -1; // the first of them, in the walk's order
};

// The hit after the one that starts at `from` (forward) or before it, looking only in the
// given matching lines (ascending store indexes); past the last it goes on at the first. A
// from of -1 starts before all the text, and of the text's length after it. A line the engine
// gives up on is walked past, as if it had no further hit.
SWalkResult WalkToMatch(const CTextStore& store, const CMatcher& matcher,
    const std::vector<std::int32_t>& lines, std::int32_t from, bool forward);

// The first hit of line, or none (Status says which; Stopped when the engine gave up).
SWalkResult FirstMatchInLine(const CTextStore& store, const CMatcher& matcher, std::int32_t line);
