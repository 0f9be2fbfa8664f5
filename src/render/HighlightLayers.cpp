/*
 * Decides which kinds of highlight a paint needs and turns the state of the renderer, the store
 * and the paint input into coloured byte ranges for a line. StackHighlightLayers runs first and
 * adds the layers from bottom to top; their Collect methods then answer line by line. The layers
 * keep references, so a change in the store shows at the next Collect, while colours passed to a
 * constructor stay fixed for the paint. Of the layers defined here, only the rule layer gives a
 * line in batches and resumes at the byte it is asked for; the others answer for the whole line at
 * once.
 */
#include "render/HighlightLayers.h"

#include "fields/LineLevel.h"
#include "render/HighlightRules.h"
#include "render/LogRenderer.h"
#include "render/RowMap.h"
#include "render/TermColourLayer.h"
#include "textstore/TextStore.h"

#include <QColor>

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <string_view>
#include <type_traits>

namespace {

// A hit that starts this many bytes before what shows is still found, so that its visible part
// is highlighted; past that a very long line is not matched on every paint.
constexpr std::int32_t MATCH_LOOKBACK = 4096;
// The spans of a line a rule layer gives at a time: a long line scrolled far copies only the
// spans around what shows.
constexpr int SPANS_PER_COLLECT = 256;
// Taken from the type of the store's table, so that the arrays in CFadeLayer::Collect have room
// for every slot if the table's size changes.
constexpr std::size_t FADE_SLOTS = std::extent_v<decltype(CTextStore::FadeSlots)>;

QRgb GradientColor(const CLogRenderer& renderer, std::int32_t index)
{
    // A gradient entry may hold the marker COLOR_USE_TEXT instead of a colour; it is resolved
    // here, at each call, to the renderer's current text colour. The index is not checked, so
    // callers must keep it inside the gradient.
    const COLORREF gradient = renderer.FadeGradient[index];
    return ToQRgb(gradient == COLOR_USE_TEXT ? renderer.TextColor : gradient);
}

std::string_view ShownText(const CTextStore& store, const SHighlightLine& line)
{
    // The view borrows the store's bytes and stops at the visible length, so a CR that belongs to
    // the line break is not part of it.
    return { store.LineText(line.Line).data(), static_cast<std::size_t>(line.Length) };
}

// The colour the level of the line gives its text; none where it keeps the text colour. Only
// the start of the line is read, so this is cheap enough for every row painted.
std::optional<COLORREF> LevelColor(
    const CLogRenderer& renderer, const CTextStore& store, const SHighlightLine& line)
{
    if (!renderer.ColorLevels || line.Length <= 0)
        return std::nullopt;
    switch (LevelOfLine(ShownText(store, line))) {
    case LineLevel::Error:
        return renderer.ErrorColor;
    case LineLevel::Warning:
        return renderer.WarningColor;
    case LineLevel::Debug:
        return renderer.DebugColor;
    case LineLevel::Info:
    case LineLevel::None:
        break;
    }
    return std::nullopt;
}

// The bytes [start, end) of the store's text, as a byte range of line, clipped to its length.
SHighlightRange ClippedToLine(
    const CTextStore& store, const SHighlightLine& line, std::int64_t start, std::int64_t end)
{
    // Offsets are subtracted and clamped in 64 bits before they are narrowed, so a position far
    // into a large store cannot wrap. With a line at 1000 of length 50, [980, 1020) becomes [0,
    // 20), and [1100, 1200) becomes [50, 50): a range that misses the line comes out empty, which
    // callers test for.
    const std::int64_t offset = store.LineStart(line.Line);
    SHighlightRange bytes;
    bytes.Start
        = static_cast<std::int32_t>(std::clamp<std::int64_t>(start - offset, 0, line.Length));
    bytes.End = static_cast<std::int32_t>(std::clamp<std::int64_t>(end - offset, 0, line.Length));
    return bytes;
}

} // namespace

SCellPaint PlainCellPaint(const CLogRenderer& renderer)
{
    return { GradientColor(renderer, 0), ToQRgb(renderer.TextBackColor), std::nullopt };
}

QRgb CurrentLineBack(const CLogRenderer& renderer)
{
    // A tenth of the way: enough to find the line, too little to read as a colour of its own.
    const QColor back = ToQColor(renderer.TextBackColor);
    // Each channel moves by a tenth of its distance, in whole numbers: on white, 255 + (0 - 255) /
    // 10 gives 230, and on black, 0 + 255 / 10 gives 25. A channel less than 10 away from its goal
    // stays as it is.
    const int toward = back.lightness() >= 128 ? 0 : 255;
    const auto step = [toward](int channel) { return channel + (toward - channel) / 10; };
    return qRgb(step(back.red()), step(back.green()), step(back.blue()));
}

void StackHighlightLayers(CHighlightStack& stack, const CLogRenderer& renderer,
    const CTextStore& store, const PaintInput& input, CHighlightCache* rulesCache)
{
    const std::int64_t current = input.CurrentLine - store.DroppedLines;
    if (input.CurrentLine >= 0 && current >= 0 && current < store.LineCount) {
        stack.Add(std::make_unique<CCurrentLineLayer>(
            static_cast<std::int32_t>(current), CurrentLineBack(renderer)));
    }
    if (renderer.ColorLevels)
        stack.Add(std::make_unique<CLevelLayer>(renderer, store));
    if (input.TermColours != nullptr) {
        stack.Add(std::make_unique<CTermColourLayer>(
            *input.TermColours, store, PlainCellPaint(renderer)));
    }
    // Without a cache the rules are left out even when they are active, since the layer holds the
    // cache by reference.
    if (rulesCache != nullptr && input.Highlights && !input.Highlights->Inactive())
        stack.Add(std::make_unique<CRuleLayer>(*input.Highlights, *rulesCache, store));
    if (input.Highlight != nullptr) {
        stack.Add(std::make_unique<CSearchHitLayer>(
            *input.Highlight, ToQRgb(renderer.MatchBackColor), store));
    }
    // Fade and selection are added without a test here, because their Collect gives no range when
    // the store has no fade slot or no selection.
    stack.Add(std::make_unique<CFadeLayer>(renderer, store));
    if (input.Rows != nullptr)
        stack.Add(std::make_unique<CContextLineLayer>(*input.Rows, store));
    stack.Add(std::make_unique<CSelectionLayer>(renderer, store));
}

CCurrentLineLayer::CCurrentLineLayer(std::int32_t line, QRgb back)
    : m_line(line)
    , m_back(back)
{
}

std::int32_t CCurrentLineLayer::Collect(
    const SHighlightLine& line, std::int32_t, std::vector<SHighlightRange>& out)
{
    // The range runs to LINE_END rather than to the line's length because PastEnd applies only
    // when the range holds the cell after the last one.
    if (line.Line == m_line)
        out.push_back({ 0, LINE_END, 1, std::nullopt, m_back, m_back });
    return LINE_END;
}

CLevelLayer::CLevelLayer(const CLogRenderer& renderer, const CTextStore& store)
    : m_renderer(renderer)
    , m_store(store)
{
}

std::int32_t CLevelLayer::Collect(
    const SHighlightLine& line, std::int32_t, std::vector<SHighlightRange>& out)
{
    // The colour value doubles as the key, which keeps the rule that equal keys look alike without
    // a numbering of levels.
    if (const std::optional<COLORREF> color = LevelColor(m_renderer, m_store, line)) {
        out.push_back({ 0, LINE_END, static_cast<std::int32_t>(*color), ToQRgb(*color),
            std::nullopt, std::nullopt });
    }
    return LINE_END;
}

CRuleLayer::CRuleLayer(
    const CHighlightRules& rules, CHighlightCache& cache, const CTextStore& store)
    : m_rules(rules)
    , m_cache(cache)
    , m_store(store)
{
}

std::int32_t CRuleLayer::Collect(
    const SHighlightLine& line, std::int32_t from, std::vector<SHighlightRange>& out)
{
    const LineHighlight& highlight = m_cache.For(m_rules, m_store, line.Line);
    const std::vector<HighlightRule>& rules = m_rules.Rules();
    std::optional<QRgb> pastEnd;
    if (highlight.LineRule >= 0)
        pastEnd = ToQRgb(rules[static_cast<std::size_t>(highlight.LineRule)].BackColor);
    // Every range carries pastEnd, as the painter uses it only from the one that holds the cell
    // past the text.
    const auto inRule = [&](std::int32_t rule, std::int32_t start, std::int32_t end) {
        const HighlightRule& colours = rules[static_cast<std::size_t>(rule)];
        return SHighlightRange { start, end, rule, ToQRgb(colours.TextColor),
            ToQRgb(colours.BackColor), pastEnd };
    };
    const std::vector<LineHighlight::SSpan>& spans = highlight.Spans;
    // The binary search relies on spans that are in order and do not overlap. With spans [0, 10),
    // [20, 30) and [40, 50) and from at 25, it finds [20, 30), which is then given as [25, 30).
    auto span = std::partition_point(spans.begin(), spans.end(),
        [from](const LineHighlight::SSpan& each) { return each.End <= from; });
    std::int32_t pos = from;
    for (int given = 0; span != spans.end() && given < SPANS_PER_COLLECT; ++span, ++given) {
        // Where a rule colours the whole line, the gaps between spans are filled with its colours,
        // so the ranges stay in order and do not overlap.
        if (pastEnd && pos < span->Start)
            out.push_back(inRule(highlight.LineRule, pos, span->Start));
        out.push_back(inRule(span->Rule, std::max(pos, span->Start), span->End));
        pos = span->End;
    }
    // The batch is full but spans remain. The next call starts at pos, so a gap before the next
    // span is filled then. Each span given ends after from, so the returned byte always moves
    // forward.
    if (span != spans.end())
        return pos;
    if (pastEnd)
        out.push_back(inRule(highlight.LineRule, pos, LINE_END));
    return LINE_END;
}

CSearchHitLayer::CSearchHitLayer(const CMatcher& matcher, QRgb back, const CTextStore& store)
    : m_matcher(matcher)
    , m_back(back)
    , m_store(store)
{
}

std::int32_t CSearchHitLayer::Collect(
    const SHighlightLine& line, std::int32_t, std::vector<SHighlightRange>& out)
{
    const std::string_view text(
        m_store.LineText(line.Line).data(), static_cast<std::size_t>(line.Length));
    // The sum is made in 64 bits so that a large ShownUntil cannot overflow. With 10000 to 10200
    // showing in a line of 50000 bytes, bytes 5904 to 14296 are searched.
    const std::int64_t until
        = std::min<std::int64_t>(line.Length, std::int64_t { line.ShownUntil } + MATCH_LOOKBACK);
    m_hits.Find(m_matcher, text,
        static_cast<std::size_t>(std::max(0, line.ShownFrom - MATCH_LOOKBACK)),
        static_cast<std::size_t>(until));
    for (const CMatchRanges::SRange& hit : m_hits.Ranges())
        out.push_back({ hit.Start, hit.End, 1, std::nullopt, m_back, std::nullopt });
    return LINE_END;
}

CFadeLayer::CFadeLayer(const CLogRenderer& renderer, const CTextStore& store)
    : m_renderer(renderer)
    , m_store(store)
{
}

std::int32_t CFadeLayer::Collect(
    const SHighlightLine& line, std::int32_t, std::vector<SHighlightRange>& out)
{
    if (m_store.FadeSlotCount < 1)
        return LINE_END;
    struct SPart
    {
        SHighlightRange Bytes;
        std::int32_t Countdown;
    };
    std::array<SPart, FADE_SLOTS> parts;
    std::array<std::int32_t, 2 * FADE_SLOTS> bounds;
    std::size_t count = 0;
    for (const std::unique_ptr<FadeSlot>& slot : m_store.FadeSlots) {
        if (!slot)
            continue;
        // Extent is the distance to the slot's last byte, hence the 1 added: Start 100 with Extent
        // 4 covers bytes 100 to 104.
        const SHighlightRange bytes = ClippedToLine(
            m_store, line, slot->Start, std::int64_t { slot->Start } + slot->Extent + 1);
        if (bytes.Start >= bytes.End)
            continue;
        bounds[2 * count] = bytes.Start;
        bounds[2 * count + 1] = bytes.End;
        parts[count++] = { bytes, slot->Countdown };
    }
    if (count == 0)
        return LINE_END;
    // The level is looked up only once a slot is known to touch the line, so lines without fading
    // text skip that work.
    const std::optional<COLORREF> settled = LevelColor(m_renderer, m_store, line);
    const auto boundsEnd = bounds.begin() + static_cast<std::ptrdiff_t>(2 * count);
    std::sort(bounds.begin(), boundsEnd);
    const auto last = std::unique(bounds.begin(), boundsEnd);
    // The sorted bounds cut the line into pieces that no slot covers in part, so testing a piece's
    // first byte is enough. Slots [0, 10) and [5, 15) give the pieces [0, 5), [5, 10) and [10,
    // 15); the first slot takes two of them and the second the last.
    for (auto bound = bounds.begin(); bound != last && std::next(bound) != last; ++bound) {
        const std::int32_t start = *bound;
        const std::int32_t end = *std::next(bound);
        const auto first = std::find_if(parts.begin(),
            parts.begin() + static_cast<std::ptrdiff_t>(count), [start](const SPart& part) {
                return part.Bytes.Start <= start && start < part.Bytes.End;
            });
        // A slot whose fade is over looks as text that never faded.
        if (first == parts.begin() + static_cast<std::ptrdiff_t>(count) || first->Countdown == 0)
            continue;
        // A bound of another slot may have cut text of one countdown in two; the pieces are joined
        // again so that it stays one range.
        if (!out.empty() && out.back().End == start && out.back().Key == first->Countdown) {
            out.back().End = end;
            continue;
        }
        // A countdown outside the gradient (set by hand on a slot) is clamped into it; at its
        // settled end a rule's colour shows.
        const std::int32_t index = std::clamp(first->Countdown, 0, 99);
        std::optional<QRgb> color;
        if (index > 0 && settled)
            color = ToQRgb(m_renderer.FadeStep(*settled, index));
        else if (index > 0)
            color = GradientColor(m_renderer, index);
        out.push_back({ start, end, first->Countdown, color, std::nullopt, std::nullopt });
    }
    return LINE_END;
}

CContextLineLayer::CContextLineLayer(const CRowMap& rows, const CTextStore& store)
    : m_rows(rows)
    , m_store(store)
{
}

std::int32_t CContextLineLayer::Collect(
    const SHighlightLine& line, std::int32_t, std::vector<SHighlightRange>& out)
{
    if (m_rows.IsContextLine(m_store, line.Line)) {
        SHighlightRange dimmed { 0, LINE_END, 1, std::nullopt, std::nullopt, std::nullopt };
        dimmed.Dim = true;
        out.push_back(dimmed);
    }
    return LINE_END;
}

// Both colours are copied here, while the selection's place is read from the store at each
// Collect.
CSelectionLayer::CSelectionLayer(const CLogRenderer& renderer, const CTextStore& store)
    : m_color(ToQRgb(renderer.SelColor))
    , m_back(ToQRgb(renderer.SelBackColor))
    , m_store(store)
{
}

std::int32_t CSelectionLayer::Collect(
    const SHighlightLine& line, std::int32_t, std::vector<SHighlightRange>& out)
{
    // SelExtent is the distance to the last selected byte, so Start 10 with extent 4 selects bytes
    // 10 to 14, and an extent of 0 counts as no selection.
    if (m_store.SelExtent < 1)
        return LINE_END;
    const std::int64_t first = m_store.SelStart;
    const std::int64_t end = first + m_store.SelExtent + 1;
    SHighlightRange selected = ClippedToLine(m_store, line, first, end);
    // The line break is the bytes up to the next line; the last line has none. The row runs on
    // selected past its end when the selection holds any of them, as Copy then gives the break.
    const std::int64_t textEnd = m_store.LineStart(line.Line) + line.Length;
    // With a line at 100 of length 20 and the next at 122, a selection of bytes 110 to 120 has end
    // 121, past textEnd at 120, so the range grows from [10, 20) to [10, 21) and holds the cell
    // past the text.
    if (line.Line + 1 < m_store.LineCount && first < m_store.LineStart(line.Line + 1)
        && end > textEnd)
        selected.End = line.Length + 1;
    // This test must follow the step above: an empty line whose break is selected is [0, 0) before
    // it and [0, 1) after it.
    if (selected.Start >= selected.End)
        return LINE_END;
    selected.Key = 1;
    selected.Color = m_color;
    selected.Back = m_back;
    selected.PastEnd = m_back;
    out.push_back(selected);
    return LINE_END;
}
