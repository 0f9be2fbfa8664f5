/*
 * Paints a log of which only some lines are listed and checks the pixels of the picture. The
 * painter gets the listed lines through the input's Rows, so a row's place on screen and its line
 * number in the store differ. The tests look at the marks for hidden lines, the dimming of context
 * lines and the selection on them.
 */
#include "PaintTestSupport.h"
#include "support/ListedRows.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

// Halfway from one colour to another, channel by channel.
COLORREF Halfway(COLORREF from, COLORREF to)
{
    // Integer division rounds down: 0 and 255 give 127.
    return MakeColorRef((RedOf(from) + RedOf(to)) / 2, (GreenOf(from) + GreenOf(to)) / 2,
        (BlueOf(from) + BlueOf(to)) / 2);
}

class FilteredRowsPaint : public ::testing::Test, public PaintFixture
{
protected:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 240;

    FilteredRowsPaint()
    {
        LoadSettled("line 0\nline 1\nline 2\nline 3\nline 4\nline 5\nline 6\nline 7");
        // Only the address is kept, so a later rows.Set takes effect at the next paint.
        input.Rows = &rows;
    }

    // The gutter's top pixel row of a row, across the numbers, where a fold mark goes.
    QRect FoldStrip(int row) const
    {
        // Ends one character short of the two-pixel strip at the gutter's right edge.
        return QRect(2 * renderer.CharWidth, RowY(row),
            renderer.GutterWidth - 2 - 3 * renderer.CharWidth, 1);
    }

    CListedRows rows;
};

TEST_F(FilteredRowsPaint, AFoldMarkInTheGutterShowsWhereLinesAreHidden)
{
    const struct
    {
        const char* Name;
        bool Wrap;
        std::int32_t FirstRow;
        std::vector<std::int32_t> Lines;
        std::set<int> FoldedRows;
    } cases[] = {
        { "hidden lines between rows", false, 0, { 0, 1, 4, 5, 7 }, { 2, 4 } },
        { "hidden lines before the first row", false, 0, { 2, 3 }, { 0 } },
        { "every line shown", false, 0, { 0, 1, 2, 3, 4, 5, 6, 7 }, {} },
        { "a fold above a top row scrolled to", false, 1, { 0, 3, 4 }, { 1 } },
        { "wrapped rows", true, 0, { 1, 2, 6 }, { 0, 2 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        rows.Set(c.Lines);
        input.WordWrap = c.Wrap;
        input.FirstLine = c.FirstRow;
        const QImage image = PaintFixture::Paint(kWidth, kHeight);
        for (int row = c.FirstRow; row < static_cast<int>(c.Lines.size()); ++row) {
            SCOPED_TRACE(row);
            if (c.FoldedRows.contains(row))
                EXPECT_TRUE(AllOf(image, FoldStrip(row), renderer.LineColor));
            else
                EXPECT_TRUE(AllOf(image, FoldStrip(row), renderer.LineBackColor));
        }
    }
}

TEST_F(FilteredRowsPaint, ContextLinesAreDrawnHalfwayTowardTheBackgroundAndStillFade)
{
    LoadFading("\nfresh 8", 99);
    rows.Set({ 0, 1, 2, 8 }, { 1, 8 });
    const QImage image = PaintFixture::Paint(kWidth, kHeight);
    const COLORREF dimmed = Halfway(renderer.TextColor, renderer.TextBackColor);
    const QRect shown(CellX(0), RowY(0), 6 * renderer.CharWidth, renderer.LineHeight);
    const QRect context = shown.translated(0, renderer.LineHeight);
    EXPECT_TRUE(Contains(image, shown, renderer.TextColor));
    EXPECT_FALSE(Contains(image, context, renderer.TextColor));
    EXPECT_TRUE(Contains(image, context, dimmed));
    // New text on a context line keeps its fade, dimmed as well.
    const QRect fresh = shown.translated(0, 3 * renderer.LineHeight);
    EXPECT_TRUE(Contains(image, fresh, Halfway(renderer.FadeGradient[99], renderer.TextBackColor)));
    EXPECT_FALSE(Contains(image, fresh, dimmed));
}

TEST_F(FilteredRowsPaint, TheSelectionOnAContextLineIsNotDimmed)
{
    rows.Set({ 0, 1 }, { 1 });
    store.SetSelection(static_cast<std::int32_t>(store.LineStart(1)), 3);
    const QImage image = PaintFixture::Paint(kWidth, kHeight);
    EXPECT_TRUE(Contains(image, CellRect(1, 1), renderer.SelColor));
}

} // namespace
