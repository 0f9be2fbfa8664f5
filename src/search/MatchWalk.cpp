/*
 * Finds the next or previous hit from an offset in the store's text by running the matcher over a
 * given list of lines, one line at a time. WalkToMatch first walks from the offset in the asked
 * direction; when that yields no hit it walks again from the far end and merges what both passed.
 * The matcher sees one line and reports positions within it, while callers give and get offsets
 * into the whole store, so each walk converts between the two.
 */
#include "search/MatchWalk.h"

#include "textstore/TextStore.h"

#include <algorithm>
#include <string_view>

namespace {

// A hit in line, keeping what the walk passed on its way.
SWalkResult Found(
    const CTextStore& store, std::int32_t line, const MatchHit& hit, SWalkResult result = {})
{
    result.Status = MatchStatus::Hit;
    result.Hit.Line = line;
    result.Hit.Start
        = static_cast<std::int32_t>(store.LineStart(line)) + static_cast<std::int32_t>(hit.Start);
    result.Hit.Length = static_cast<std::int32_t>(hit.Length);
    return result;
}

void NoteSkipped(SWalkResult& result, std::int32_t line)
{
    // The count is tested before it goes up, so only the first line noted is kept.
    if (result.Skipped++ == 0)
        result.FirstSkipped = line;
}

// The line that holds offset from, or -1 before the text and LineCount after it.
std::int32_t LineOfOffset(const CTextStore& store, std::int32_t from)
{
    if (from < 0 || store.LineCount <= 0)
        return -1;
    const std::int32_t line = store.LineIndexAt(from);
    // A from past the text becomes LineCount, so Backward takes in the whole list and Forward
    // finds nothing.
    return line >= 0 ? line : store.LineCount;
}

SWalkResult Forward(const CTextStore& store, const CMatcher& matcher,
    const std::vector<std::int32_t>& lines, std::int32_t from)
{
    SWalkResult walked;
    const std::int32_t fromLine = LineOfOffset(store, from);
    for (auto at = std::lower_bound(lines.begin(), lines.end(), std::max(fromLine, 0));
         at != lines.end(); ++at) {
        const std::int32_t line = *at;
        if (line >= store.LineCount)
            break;
        const std::string_view text = store.LineText(line);
        std::size_t start = 0;
        if (line == fromLine) {
            // Strictly after the hit at from.
            const std::int64_t next = std::int64_t { from } - store.LineStart(line) + 1;
            // A line starting at 100 with 5 bytes and from 102 gives next 3. From 104 gives 5,
            // still allowed as an empty match may sit at the end; 105 gives 6 and the line is
            // done.
            if (next > static_cast<std::int64_t>(text.size()))
                continue;
            start = static_cast<std::size_t>(std::max<std::int64_t>(next, 0));
        }
        MatchHit hit {};
        const MatchStatus status = matcher.Next(text, start, hit);
        if (status == MatchStatus::Hit)
            return Found(store, line, hit, walked);
        if (status == MatchStatus::Stopped)
            NoteSkipped(walked, line);
    }
    return walked;
}

SWalkResult Backward(const CTextStore& store, const CMatcher& matcher,
    const std::vector<std::int32_t>& lines, std::int32_t from)
{
    SWalkResult walked;
    const std::int32_t fromLine = LineOfOffset(store, from);
    // The first step back lands on fromLine itself when it is listed. A fromLine of -1 leaves
    // nothing to walk.
    auto at = std::upper_bound(lines.begin(), lines.end(), fromLine);
    while (at != lines.begin()) {
        --at;
        const std::int32_t line = *at;
        // Unlike in Forward this cannot end the walk: smaller, valid lines may still follow.
        if (line >= store.LineCount || line < 0)
            continue;
        const std::string_view text = store.LineText(line);
        std::size_t last = text.size();
        if (line == fromLine) {
            // Strictly before the hit at from.
            const std::int64_t before = std::int64_t { from } - store.LineStart(line) - 1;
            // From at the line's first byte leaves no earlier start in it.
            if (before < 0)
                continue;
            last = std::min(static_cast<std::size_t>(before), text.size());
        }
        MatchHit hit {};
        const MatchStatus status = matcher.Previous(text, last, hit);
        if (status == MatchStatus::Hit)
            return Found(store, line, hit, walked);
        if (status == MatchStatus::Stopped)
            NoteSkipped(walked, line);
    }
    return walked;
}

} // namespace

SWalkResult WalkToMatch(const CTextStore& store, const CMatcher& matcher,
    const std::vector<std::int32_t>& lines, std::int32_t from, bool forward)
{
    const SWalkResult first
        = forward ? Forward(store, matcher, lines, from) : Backward(store, matcher, lines, from);
    if (first.Status == MatchStatus::Hit)
        return first;
    // This walk covers the whole list, so a sole hit at from is found again and reported as
    // wrapped.
    SWalkResult result = forward
        ? Forward(store, matcher, lines, -1)
        : Backward(store, matcher, lines, static_cast<std::int32_t>(store.TextSize()));
    result.Wrapped = result.Status == MatchStatus::Hit;
    // With 2 lines passed before the end and 1 after it, a hit gives 3; without a hit the second
    // walk has counted all 3 itself.
    if (first.Skipped == 0)
        return result;
    // Wrapped to a hit, the second part of the walk ends where the first began; without one,
    // it passed every line the first did as well.
    if (result.Wrapped)
        result.Skipped += first.Skipped;
    result.FirstSkipped = first.FirstSkipped;
    return result;
}

SWalkResult FirstMatchInLine(const CTextStore& store, const CMatcher& matcher, std::int32_t line)
{
    if (line < 0 || line >= store.LineCount)
        return {};
    MatchHit hit {};
    const MatchStatus status = matcher.Next(store.LineText(line), 0, hit);
    if (status == MatchStatus::Hit)
        return Found(store, line, hit);
    // Stopped is handed on in Status; Skipped stays 0 as no line was walked past.
    return { status, {}, false };
}
