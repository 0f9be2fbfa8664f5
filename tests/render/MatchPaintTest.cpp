#include "PaintTestSupport.h"
#include "render/RowMap.h"
#include "textstore/Matcher.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 120;

class MatchPaint : public PaintFixture, public ::testing::Test
{
protected:
    MatchPaint()
    {
        renderer.MatchBackColor = 0x0080FFFF;
        MatcherResult made = MakeMatcher("HH", PatternKind::Literal, true);
        matcher = std::move(made.Matcher);
        input.Highlight = matcher.get();
    }

    std::unique_ptr<CMatcher> matcher;
};

// Spaces around the hits, so that a cell's whole background can be read where no glyph is; H
// has stems of whole pixels in the text's own colour.
TEST_F(MatchPaint, HitsAreOnTheMatchBackgroundUnderTheSelectionAndTheFading)
{
    LoadSettled("  HH    HH  \n"); // hits at cells 2-3 and 8-9
    LoadFading("HH  ", 99); // line 1: a fading hit
    store.SetSelection(9, 2); // the second hit's second H and the two spaces after it
    Measure();
    const QImage image = Paint(kWidth, kHeight);

    struct Cell
    {
        int line;
        int cell;
        COLORREF back;
    };
    const std::vector<Cell> cells { { 0, 1, renderer.TextBackColor },
        { 0, 2, renderer.MatchBackColor }, { 0, 3, renderer.MatchBackColor },
        { 0, 4, renderer.TextBackColor }, { 0, 8, renderer.MatchBackColor },
        { 0, 9, renderer.SelBackColor }, { 0, 10, renderer.SelBackColor },
        { 1, 0, renderer.MatchBackColor }, { 1, 2, renderer.TextBackColor } };
    for (const Cell& c : cells) {
        // The cell's top pixel row holds no ink.
        const QRect rect = CellRect(c.line, c.cell);
        EXPECT_EQ(At(image, rect.center().x(), rect.top()), c.back)
            << "line " << c.line << " cell " << c.cell;
    }
    // The selected H is drawn in the selection's colour, the fading hit in the fade's.
    EXPECT_TRUE(Contains(image, CellRect(0, 9), renderer.SelColor));
    EXPECT_TRUE(Contains(image, CellRect(1, 0), renderer.FadeGradient[99]));
}

TEST_F(MatchPaint, WithoutAHighlightNothingIsOnTheMatchBackground)
{
    LoadSettled("HH HH\n");
    input.Highlight = nullptr;
    Measure();
    const QImage image = Paint(kWidth, kHeight);
    EXPECT_FALSE(Contains(image, QRect(0, 0, kWidth, kHeight), renderer.MatchBackColor));
}

// The rows of a map: the renderer draws the chosen lines, each with its own number.
class EveryOtherLine final : public CRowMap
{
public:
    std::int32_t RowCount(const CTextStore& store) const override { return store.LineCount / 2; }
    std::int32_t LineOfRow(const CTextStore&, std::int32_t row) const override
    {
        return 2 * row + 1;
    }
    std::int32_t RowAtOrAfter(const CTextStore&, std::int32_t line) const override
    {
        return line / 2;
    }
    std::int64_t DroppedRows(const CTextStore&) const override { return 0; }
};

TEST_F(MatchPaint, RowsOfAMapShowTheirLinesWithTheirNumbers)
{
    input.Highlight = nullptr;
    LoadSettled("x\n ab\nx\n ab\nx\n");
    const EveryOtherLine rows;
    input.Rows = &rows;
    Measure();
    const QImage mapped = Paint(kWidth, kHeight);

    // The same two lines in a store of their own, drawn one row each, look the same apart
    // from their numbers.
    PaintFixture plain;
    plain.LoadSettled(" ab\n ab\n");
    plain.Measure();
    const QImage direct = plain.Paint(kWidth, kHeight);
    const QRect text(
        renderer.GutterWidth, 0, kWidth - renderer.GutterWidth, 2 * renderer.LineHeight);
    EXPECT_EQ(mapped.copy(text), direct.copy(text));
    // Row 0 is line 2 of the log: its number differs from the plain store's line 1.
    const QRect number(0, 0, renderer.GutterWidth - 2, renderer.LineHeight);
    EXPECT_NE(mapped.copy(number), direct.copy(number));
    // Below the last row only the background and the gutter are painted.
    EXPECT_TRUE(AllOf(mapped,
        QRect(renderer.GutterWidth, 2 * renderer.LineHeight, kWidth - renderer.GutterWidth,
            kHeight - 2 * renderer.LineHeight),
        renderer.TextBackColor));
}

} // namespace
