/*
 * Checks how highlight layers combine into the paint of a single byte, and that a layer unknown to
 * the painter still reaches the pixels. The table-driven test loads one line, switches kinds of
 * highlight on through the store and the paint input, and lets StackHighlightLayers fill a stack
 * over the plain paint. A stack is used in a fixed order: add the layers, start the line, then ask
 * for bytes from left to right. The remaining tests add a listed layer with known ranges, once to
 * watch how the stack questions it and once to draw over the selection.
 */
#include "render/HighlightLayers.h"

#include "PaintTestSupport.h"
#include "render/CellLayout.h"
#include "render/HighlightRules.h"
#include "render/HighlightStack.h"
#include "render/LinePainter.h"
#include "support/CaseName.h"
#include "textstore/Matcher.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kSpanText = 0x00FFFF00;
constexpr COLORREF kSpanBack = 0x00C00000;
constexpr COLORREF kLineText = 0x0000FFFF;
constexpr COLORREF kLineBack = 0x000000C0;
constexpr COLORREF kMarkBack = 0x00FF00FF;
constexpr std::int32_t kFading = 40;

// The line every case shows; byte 2 is the one looked at.
constexpr std::string_view kLine = "served ok\n";
constexpr std::int32_t kByte = 2;

// Names colours instead of holding them, because several belong to the fixture's renderer, which
// exists only while a test runs; Of looks them up there.
enum class Shade
{
    Text,
    TextBack,
    SpanText,
    SpanBack,
    LineText,
    LineBack,
    Faded,
    Sel,
    SelBack,
    HitBack
};

struct OrderCase
{
    const char* name;
    bool spanRule;
    bool wholeLineRule;
    bool hit;
    std::int32_t countdown; // 0: the fade is over
    bool selected;
    Shade color;
    Shade back;
    // The background that runs on after the line's last byte; nullopt means that no layer asks for
    // one, which differs from expecting the plain background colour.
    std::optional<Shade> pastEnd;
};

void PrintTo(const OrderCase& c, std::ostream* out)
{
    *out << c.name;
}

// Rules under search hits under fade under selection, as a person sees them stacked.
const OrderCase kOrderCases[] = {
    { "plain text", false, false, false, 0, false, Shade::Text, Shade::TextBack, std::nullopt },
    { "a rule's span", true, false, false, 0, false, Shade::SpanText, Shade::SpanBack,
        std::nullopt },
    { "a whole-line rule runs on past the end", false, true, false, 0, false, Shade::LineText,
        Shade::LineBack, Shade::LineBack },
    { "a span over a whole-line rule keeps its run past the end", true, true, false, 0, false,
        Shade::SpanText, Shade::SpanBack, Shade::LineBack },
    { "a hit's background over a rule's", true, false, true, 0, false, Shade::SpanText,
        Shade::HitBack, std::nullopt },
    { "fading text keeps its gradient over a rule", true, false, false, kFading, false,
        Shade::Faded, Shade::SpanBack, std::nullopt },
    { "a countdown below the gradient shows the rule's text", true, false, false, -3, false,
        Shade::SpanText, Shade::SpanBack, std::nullopt },
    { "fading text over a hit", false, false, true, kFading, false, Shade::Faded, Shade::HitBack,
        std::nullopt },
    { "the selection over every other layer", true, true, true, kFading, true, Shade::Sel,
        Shade::SelBack, Shade::SelBack },
};

class HighlightLayerOrder : public ::testing::TestWithParam<OrderCase>, public PaintFixture
{
protected:
    QRgb Of(Shade shade) const
    {
        switch (shade) {
        case Shade::Text:
            return ToQRgb(renderer.TextColor);
        case Shade::TextBack:
            return ToQRgb(renderer.TextBackColor);
        case Shade::SpanText:
            return ToQRgb(kSpanText);
        case Shade::SpanBack:
            return ToQRgb(kSpanBack);
        case Shade::LineText:
            return ToQRgb(kLineText);
        case Shade::LineBack:
            return ToQRgb(kLineBack);
        case Shade::Faded:
            // The countdown itself is the index into the gradient, so a case that expects Faded
            // has to be loaded with kFading.
            return ToQRgb(renderer.FadeGradient[kFading]);
        case Shade::Sel:
            return ToQRgb(renderer.SelColor);
        case Shade::SelBack:
            return ToQRgb(renderer.SelBackColor);
        case Shade::HitBack:
            return ToQRgb(renderer.MatchBackColor);
        }
        return 0;
    }
};

TEST_P(HighlightLayerOrder, StacksTheKindsInOneOrder)
{
    const OrderCase& c = GetParam();
    LoadFading(kLine, c.countdown);
    // The second argument counts the bytes after the first one, so this selects bytes 0 to 8, all
    // nine visible bytes of the line.
    if (c.selected)
        store.SetSelection(0, 8);
    std::vector<HighlightRule> rules;
    // The span rule goes in first because the earlier rule wins. "erv" covers bytes 1 to 3 and so
    // the byte looked at, while "ok" covers bytes 7 and 8 and can reach byte 2 only by colouring
    // the whole line.
    if (c.spanRule)
        rules.push_back({ "erv", false, false, kSpanText, kSpanBack, false, true });
    if (c.wholeLineRule)
        rules.push_back({ "ok", false, false, kLineText, kLineBack, true, true });
    input.Highlights = std::make_shared<const CHighlightRules>(rules);
    // Held outside the condition because the input takes a bare pointer, which must stay valid
    // until the stack has been asked. "rve" starts exactly at byte 2.
    const auto hits = MakeMatcher("rve", PatternKind::Literal, true).Matcher;
    if (c.hit)
        input.Highlight = hits.get();

    CHighlightCache cache;
    CHighlightStack stack(PlainCellPaint(renderer));
    StackHighlightLayers(stack, renderer, store, input, &cache);
    // Leaves out the newline: ten bytes are stored, nine are shown.
    const auto length = static_cast<std::int32_t>(kLine.size() - 1);
    stack.StartLine({ 0, length, 0, length });
    const SCellPaint& paint = stack.At(kByte);

    EXPECT_EQ(paint.Color, Of(c.color));
    EXPECT_EQ(paint.Back, Of(c.back));
    const std::optional<QRgb> pastEnd = c.pastEnd ? std::optional(Of(*c.pastEnd)) : std::nullopt;
    EXPECT_EQ(paint.PastEnd, pastEnd);
}

INSTANTIATE_TEST_SUITE_P(Cases, HighlightLayerOrder, ::testing::ValuesIn(kOrderCases), CaseName());

// A layer made for the test: fixed ranges, given a few at a time.
class CListedLayer final : public CHighlightLayer
{
public:
    CListedLayer(std::vector<SHighlightRange> ranges, std::size_t perCollect)
        : m_ranges(std::move(ranges))
        , m_perCollect(perCollect)
    {
    }

    // Skips the ranges that end at or before from, hands out at most m_perCollect of the rest, and
    // returns the byte from which to ask again. With one range a call and ranges ending at 2, 4
    // and 6, it returns 2, then 4, then LINE_END, since nothing is left after the third.
    std::int32_t Collect(
        const SHighlightLine&, std::int32_t from, std::vector<SHighlightRange>& out) override
    {
        AskedFrom.push_back(from);
        std::size_t next = 0;
        while (next < m_ranges.size() && m_ranges[next].End <= from)
            ++next;
        for (std::size_t given = 0; next < m_ranges.size() && given < m_perCollect; ++given)
            out.push_back(m_ranges[next++]);
        return next < m_ranges.size() ? out.back().End : LINE_END;
    }

    std::vector<std::int32_t> AskedFrom;

private:
    std::vector<SHighlightRange> m_ranges;
    // Must be at least 1: while ranges remain, Collect reads the end of the one it has just handed
    // out.
    std::size_t m_perCollect;
};

// Sets the background alone. The two empty colours let the text colour and the paint past the end
// come through from the layers below.
SHighlightRange BackRange(std::int32_t start, std::int32_t end, std::int32_t key, COLORREF back)
{
    return { start, end, key, std::nullopt, ToQRgb(back), std::nullopt };
}

TEST(HighlightStack, WalksEachLayerOnceAndBreaksRunsOnlyWhereAKeyChanges)
{
    auto owned = std::make_unique<CListedLayer>(
        std::vector<SHighlightRange> { BackRange(0, 2, 7, kSpanBack), BackRange(2, 4, 7, kSpanBack),
            BackRange(4, 6, 8, kLineBack) },
        1);
    // The stack takes over ownership, but the layer stays at the same address, so this reference
    // can still read AskedFrom for as long as the stack lives.
    CListedLayer& layer = *owned;
    CHighlightStack stack({ ToQRgb(0), ToQRgb(0x00FFFFFF), std::nullopt });
    stack.Add(std::move(owned));
    stack.StartLine({ 0, 8, 0, 8 });

    std::vector<QRgb> backs;
    std::vector<std::uint32_t> runs;
    for (std::int32_t byte = 0; byte < 8; ++byte) {
        backs.push_back(stack.At(byte).Back);
        runs.push_back(stack.At(byte).Run);
    }
    EXPECT_EQ(backs,
        (std::vector<QRgb> { ToQRgb(kSpanBack), ToQRgb(kSpanBack), ToQRgb(kSpanBack),
            ToQRgb(kSpanBack), ToQRgb(kLineBack), ToQRgb(kLineBack), ToQRgb(0x00FFFFFF),
            ToQRgb(0x00FFFFFF) }));
    // Eight bytes, asked for twice each, cost three calls, one for each range handed out; bytes 6
    // and 7 cost none, because the third call answered LINE_END.
    EXPECT_EQ(layer.AskedFrom, (std::vector<std::int32_t> { 0, 2, 4 }));
    EXPECT_EQ(runs[3], runs[0]) << "equal keys go on in one run";
    EXPECT_NE(runs[4], runs[3]);
    EXPECT_NE(runs[6], runs[5]);
    EXPECT_EQ(runs[7], runs[6]);
}

class NewHighlightLayer : public ::testing::Test, public PaintFixture
{
protected:
    QRect BackOf(int cell) const
    {
        return QRect(CellX(cell), renderer.LineHeight - 2, renderer.CharWidth, 1);
    }
};

// A kind the painter has never heard of shows by being stacked, here over the selection.
TEST_F(NewHighlightLayer, ShowsWithoutAChangeToThePainter)
{
    LoadSettled("abcdef\n");
    // Selects cells 2 to 5, while the added layer marks cells 1 and 2. Cell 0 is therefore plain,
    // cell 1 only marked, cell 2 both and cell 3 only selected.
    store.SetSelection(2, 3);
    Measure();
    CHighlightStack stack(PlainCellPaint(renderer));
    StackHighlightLayers(stack, renderer, store, input, nullptr);
    stack.Add(std::make_unique<CListedLayer>(
        std::vector<SHighlightRange> { BackRange(1, 3, 1, kMarkBack) }, 8));

    QImage image(300, renderer.LineHeight, QImage::Format_RGB32);
    // A new QImage holds undefined pixels; the fill makes a strip that was not painted show up as
    // green.
    image.fill(Qt::green);
    QPainter painter(&image);
    CCellCheckpoints checkpoints;
    CLinePainter lines(renderer, painter, image.rect(), store, checkpoints, stack);
    lines.DrawLineText(0, renderer.GutterWidth, 0, 0);
    // Drawing has to be finished before the pixels are read back.
    painter.end();

    EXPECT_TRUE(AllOf(image, BackOf(0), renderer.TextBackColor));
    EXPECT_TRUE(AllOf(image, BackOf(1), kMarkBack));
    EXPECT_TRUE(AllOf(image, BackOf(2), kMarkBack)) << "over the selection's background";
    EXPECT_TRUE(Contains(
        image, QRect(CellX(2), 0, renderer.CharWidth, renderer.LineHeight), renderer.SelColor))
        << "under its own text colour";
    EXPECT_TRUE(AllOf(image, BackOf(3), renderer.SelBackColor));
}

} // namespace
