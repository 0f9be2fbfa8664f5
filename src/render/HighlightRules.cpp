/*
 * Turns an ordered list of rules into colours for a line of text and remembers the results for
 * lines already asked for. The constructor makes the matchers once; Colour runs them in list
 * order, collects their matches as hits and cuts these into spans that do not overlap. Alerts asks
 * the same matchers only whether a line matches. The cache calls Colour again when a line's offset
 * or length differs from the kept entry.
 */
#include "render/HighlightRules.h"

#include "render/CellLayout.h"
#include "textstore/Matcher.h"
#include "textstore/TextStore.h"

#include <algorithm>
#include <atomic>
#include <limits>

namespace {

// A view shows a few hundred lines at most; past this many the cache starts afresh rather than
// holding the colouring of every line ever scrolled past.
constexpr std::size_t CACHE_LINES = 4096;

// Rule is the index in the full rule list, so the smaller number wins where hits overlap.
struct SHit
{
    std::int32_t Start;
    std::int32_t End;
    std::int32_t Rule;
};

// Splits the hits into spans where each byte takes the lowest rule that covers it.
void LayOutSpans(std::vector<SHit>& hits, std::vector<LineHighlight::SSpan>& spans)
{
    std::vector<std::int32_t> bounds;
    bounds.reserve(hits.size() * 2);
    for (const SHit& hit : hits) {
        bounds.push_back(hit.Start);
        bounds.push_back(hit.End);
    }
    std::sort(bounds.begin(), bounds.end());
    bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
    // Each rule's own hits never overlap, so few cover any one byte: a scan of the open ones
    // in start order stays short.
    std::sort(
        hits.begin(), hits.end(), [](const SHit& a, const SHit& b) { return a.Start < b.Start; });
    std::vector<SHit> open;
    std::size_t next = 0;
    // No hit starts or ends between neighbouring bounds, so every open hit covers the whole piece.
    // With rule 1 at [0, 8) and rule 0 at [2, 5), the bounds 0, 2, 5, 8 give [0, 2) to rule 1, [2,
    // 5) to rule 0 and [5, 8) to rule 1.
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        const std::int32_t start = bounds[i];
        const std::int32_t end = bounds[i + 1];
        while (next < hits.size() && hits[next].Start <= start)
            open.push_back(hits[next++]);
        std::erase_if(open, [start](const SHit& hit) { return hit.End <= start; });
        std::int32_t rule = std::numeric_limits<std::int32_t>::max();
        for (const SHit& hit : open)
            rule = std::min(rule, hit.Rule);
        if (open.empty())
            continue;
        // The bounds of a hit that loses would otherwise cut the winner's span in pieces.
        if (!spans.empty() && spans.back().End == start && spans.back().Rule == rule)
            spans.back().End = end;
        else
            spans.push_back({ start, end, rule });
    }
}

} // namespace

CHighlightRules::CHighlightRules(std::vector<HighlightRule> rules)
    : m_rules(std::move(rules))
{
    static std::atomic<std::uint64_t> serials { 0 };
    // The first serial is 1, so a new cache, which holds 0, matches no set.
    m_serial = ++serials;
    for (std::size_t i = 0; i < m_rules.size(); ++i) {
        const HighlightRule& rule = m_rules[i];
        if (!rule.Enabled || rule.Pattern.empty())
            continue;
        MatcherResult made = MakeMatcher(
            rule.Pattern, rule.Regex ? PatternKind::Regex : PatternKind::Literal, rule.MatchCase);
        if (!made.Matcher)
            continue;
        // The size before the push is the index this rule's entry gets.
        if (rule.Alert)
            m_alerts.push_back(m_active.size());
        // Skipped rules make this index differ from the one in m_rules, so the latter is kept.
        m_active.push_back({ static_cast<std::int32_t>(i), std::move(made.Matcher) });
    }
}

CHighlightRules::~CHighlightRules() = default;

void CHighlightRules::Colour(std::string_view line, LineHighlight& out) const
{
    out.LineRule = -1;
    out.Spans.clear();
    std::vector<SHit> hits;
    std::vector<MatchHit> found;
    for (const SActive& active : m_active) {
        // A rule after the line's own colours only where no earlier rule reaches.
        if (out.LineRule >= 0)
            break;
        const HighlightRule& rule = m_rules[static_cast<std::size_t>(active.Rule)];
        if (rule.WholeLine) {
            MatchHit hit {};
            // One match of any length is enough; spans from earlier rules still lie over the
            // line's colours.
            if (active.Matcher->Next(line, 0, hit) == MatchStatus::Hit)
                out.LineRule = active.Rule;
            continue;
        }
        found.clear();
        AllHits(*active.Matcher, line, found);
        for (const MatchHit& hit : found) {
            // A regex such as x* can match nothing, which covers no byte.
            if (hit.Length == 0)
                continue;
            hits.push_back({ static_cast<std::int32_t>(hit.Start),
                static_cast<std::int32_t>(hit.Start + hit.Length), active.Rule });
        }
    }
    LayOutSpans(hits, out.Spans);
}

void CHighlightRules::Alerts(std::string_view line, std::vector<std::int32_t>& out) const
{
    out.clear();
    for (const std::size_t alert : m_alerts) {
        const SActive& active = m_active[alert];
        MatchHit hit {};
        if (active.Matcher->Next(line, 0, hit) == MatchStatus::Hit)
            out.push_back(active.Rule);
    }
}

const LineHighlight& CHighlightCache::For(
    const CHighlightRules& rules, const CTextStore& store, std::int32_t line)
{
    const std::int64_t end = store.DroppedBytes + store.TextSize();
    if (m_serial != rules.Serial() || end < m_seenEnd || m_lines.size() >= CACHE_LINES) {
        m_lines.clear();
        m_serial = rules.Serial();
    }
    m_seenEnd = end;
    const std::int64_t offset = store.DroppedBytes + store.LineStart(line);
    // Never negative, so it cannot equal the -1 of a new entry, which is therefore always
    // coloured.
    const std::int32_t length = std::max(0, VisibleLength(store, line));
    SEntry& cached = m_lines[store.DroppedLines + line];
    if (cached.Offset != offset || cached.Length != length) {
        cached.Offset = offset;
        cached.Length = length;
        rules.Colour(
            store.LineText(line).substr(0, static_cast<std::size_t>(length)), cached.Highlight);
    }
    return cached.Highlight;
}
