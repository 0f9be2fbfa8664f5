/*
 * Checks how a long line is broken into rows, from the rule itself up to the painted picture. Wrap
 * runs WrapRows on a string with fixed metrics of ten pixels a cell. WrapLayoutCache then compares
 * the rows CWrapLayout keeps for a changing store with rows wrapped from scratch. WrapPaint draws
 * wrapped lines and looks at single cells, the gutter and the right edge of the rows. Row starts
 * are byte offsets within the line, and the first is 0.
 */
#include "render/WrapLayout.h"

#include "PaintTestSupport.h"
#include "render/HighlightRules.h"
#include "render/LinePainter.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::int64_t kCell = 10;

// Cells are 10 pixels wide with a tab stop at each fourth cell: 0, 40, 80 and so on up to 2360.
// The metrics point at the stops array in the same object, so the object has to stay where it is
// while they are used.
struct Metrics
{
    Metrics()
    {
        for (int i = 0; i < 60; ++i)
            stops[i] = static_cast<std::int32_t>(i * 4 * kCell);
        metrics.CharWidth = kCell;
        metrics.TabStops = stops;
        metrics.TabStopCount = 60;
        metrics.TabSpacing = 4 * kCell;
    }
    std::int32_t stops[60];
    SCellMetrics metrics;
};

std::vector<std::int32_t> Wrap(const std::string& text, std::int64_t width)
{
    const Metrics m;
    // The first row is put in before the call, and WrapRows adds the starts of the rows after it.
    // That is why an empty line still has one row.
    std::vector<std::int32_t> starts { 0 };
    WrapRows(m.metrics, reinterpret_cast<const unsigned char*>(text.data()),
        static_cast<std::int32_t>(text.size()), width, 0, starts);
    return starts;
}

struct WrapCase
{
    const char* name;
    std::string text;
    std::int64_t width;
    std::vector<std::int32_t> starts;
};

// Widths are pixels, so 60 is six cells. In "hello world foo" the space is the sixth cell, and the
// next row starts at 6. A space that no longer fits stays with its row: "abcd efgh" at 40 goes on
// at 5, not 4. In the second tab case the new row counts afresh: "fg" ends at 20, the tab at 40
// and "h" at 50, which fits in 60.
const WrapCase kWrapCases[] = {
    { "fits on one row", "short", 100, { 0 } },
    { "at the last space that fits", "hello world foo", 60, { 0, 6, 12 } },
    { "a word longer than the row is cut at the width", "abcdefghij", 40, { 0, 4, 8 } },
    { "a long word after a space starts its own row", "ab cdefghij", 50, { 0, 3, 8 } },
    { "a space that does not fit ends the row", "abcd efgh", 40, { 0, 5 } },
    { "a tab reaches its stop and may end the row", "ab\tcd\tef", 60, { 0, 6 } },
    { "tabs count from the row's start", "abcde fg\th", 60, { 0, 6 } },
    { "two-byte characters take one cell", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 30,
        { 0, 6 } },
    { "wide characters take two cells", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 30, { 0, 3, 6 } },
    { "combining marks stay with their letter",
        "e\xCC\x81"
        "e\xCC\x81"
        "e\xCC\x81",
        20, { 0, 6 } },
    { "an empty line is one row", "", 40, { 0 } },
    { "a width below one cell still shows a character per row", "abc", 5, { 0, 1, 2 } },
};

class WrapRowsTest : public ::testing::TestWithParam<WrapCase>
{
};

TEST_P(WrapRowsTest, BreaksWhereTheRuleSays)
{
    EXPECT_EQ(Wrap(GetParam().text, GetParam().width), GetParam().starts);
}

INSTANTIATE_TEST_SUITE_P(Cases, WrapRowsTest, ::testing::ValuesIn(kWrapCases), CaseName());

// A row holds ten cells, which is two words of five bytes, so row i starts at byte i * 10 and
// 200000 bytes give 20000 rows.
TEST(WrapRows, A200KbLineBreaksAfterEverySecondWord)
{
    std::string text;
    while (text.size() < 200000)
        text += "abcd ";
    const std::vector<std::int32_t> starts = Wrap(text, 10 * kCell);
    ASSERT_EQ(starts.size(), text.size() / 10);
    for (std::size_t i = 0; i < starts.size(); ++i)
        ASSERT_EQ(starts[i], static_cast<std::int32_t>(i * 10)) << i;
}

class WrapLayoutCache : public ::testing::Test
{
protected:
    // Rows come from the layout under test, which lives through the whole test and may reuse what
    // it worked out earlier.
    const std::vector<std::int32_t>& Rows(std::int32_t line, std::int64_t width)
    {
        return layout.RowStarts(store, line, m.metrics, width);
    }
    // Wraps the line's present text with nothing remembered, as the yardstick for Rows.
    std::vector<std::int32_t> Fresh(std::int32_t line, std::int64_t width) const
    {
        const std::string_view text = store.LineText(line);
        std::vector<std::int32_t> starts { 0 };
        WrapRows(m.metrics, reinterpret_cast<const unsigned char*>(text.data()),
            static_cast<std::int32_t>(text.size()), width, 0, starts);
        return starts;
    }
    void Append(const std::string& text)
    {
        store.Append(text.data(), static_cast<std::int32_t>(text.size()));
    }

    Metrics m;
    CTextStore store;
    CWrapLayout layout;
};

TEST_F(WrapLayoutCache, FollowsAGrowingLineANewWidthAndDroppedLines)
{
    Append("first line that wraps\nab cd ef gh");
    EXPECT_EQ(Rows(1, 60), Fresh(1, 60));
    Append(" ijklmnopqrstuvwxyz and more");
    EXPECT_EQ(Rows(1, 60), Fresh(1, 60));
    EXPECT_EQ(Rows(1, 90), Fresh(1, 90));
    EXPECT_EQ(Rows(0, 60), Fresh(0, 60));
    Append("\nnext");
    store.DropOldest(1);
    ASSERT_EQ(store.LineCount, 2);
    EXPECT_EQ(Rows(0, 60), Fresh(0, 60));
    EXPECT_EQ(Rows(1, 60), (std::vector<std::int32_t> { 0 }));
    // At six cells "ab cd " fills the first row, so byte 7 lies in row 1. A byte far past the end
    // gives the last row.
    EXPECT_EQ(layout.RowOfByte(store, 0, m.metrics, 60, 7), 1);
    EXPECT_EQ(layout.RowOfByte(store, 0, m.metrics, 60, 9999),
        static_cast<std::int32_t>(Fresh(0, 60).size()) - 1);
}

class WrapPaint : public ::testing::Test, public PaintFixture
{
protected:
    static constexpr int kHeight = 120;

    // A paint rectangle whose text area holds exactly cells cells.
    int WidthFor(int cells) const { return renderer.GutterWidth + cells * renderer.CharWidth; }
    QRect Cell(int row, int cell) const
    {
        return QRect(
            CellX(cell), row * renderer.LineHeight, renderer.CharWidth, renderer.LineHeight);
    }
    // The part of the gutter where a line's number is looked for, apart from the strip that Mark
    // covers.
    QRect Digits(int row) const
    {
        return QRect(2 * renderer.CharWidth, row * renderer.LineHeight, 4 * renderer.CharWidth,
            renderer.LineHeight);
    }
    QRect Mark(int row) const
    {
        return QRect(renderer.GutterWidth - 2 - 2 * renderer.CharWidth, row * renderer.LineHeight,
            2 * renderer.CharWidth - 2, renderer.LineHeight);
    }
};

TEST_F(WrapPaint, RowsOfALineCarryTheNumberOnceAndAMarkAfter)
{
    LoadSettled("HHHH HHH\nH");
    Measure();
    input.WordWrap = true;
    const QImage image = PaintFixture::Paint(WidthFor(6), kHeight);
    // "HHHH " then "HHH", then the next line.
    EXPECT_TRUE(Contains(image, Cell(0, 3), renderer.TextColor));
    // Five cells are used by "HHHH " and "HHH" does not fit in the one left, so the word moves
    // down whole and cell 5 stays blank.
    EXPECT_TRUE(AllOf(image, Cell(0, 5), renderer.TextBackColor));
    EXPECT_TRUE(Contains(image, Cell(1, 0), renderer.TextColor));
    EXPECT_TRUE(Contains(image, Cell(1, 2), renderer.TextColor));
    EXPECT_TRUE(AllOf(image, Cell(1, 3), renderer.TextBackColor));
    EXPECT_TRUE(Contains(image, Cell(2, 0), renderer.TextColor));
    EXPECT_TRUE(Contains(image, Digits(0), renderer.LineColor));
    EXPECT_TRUE(AllOf(image, Digits(1), renderer.LineBackColor));
    EXPECT_TRUE(Contains(image, Mark(1), renderer.LineColor));
    EXPECT_TRUE(Contains(image, Digits(2), renderer.LineColor));
}

TEST_F(WrapPaint, TheTopRowMayStartInsideALine)
{
    LoadSettled("HHHH HHH\nH");
    Measure();
    input.WordWrap = true;
    input.FirstLine = 0;
    input.FirstRowByte = 6; // inside the second row
    const QImage image = PaintFixture::Paint(WidthFor(6), kHeight);
    // The picture begins with the line's second row, bytes 5 to 7, though the given byte is in its
    // middle. It shows the mark in place of a number, and its three letters leave cell 3 blank.
    EXPECT_TRUE(AllOf(image, Digits(0), renderer.LineBackColor));
    EXPECT_TRUE(Contains(image, Mark(0), renderer.LineColor));
    EXPECT_TRUE(AllOf(image, Cell(0, 3), renderer.TextBackColor));
    EXPECT_TRUE(Contains(image, Digits(1), renderer.LineColor));
}

TEST_F(WrapPaint, SelectionAndWholeLineRulesRunToTheEdgeOfEveryRow)
{
    // At four cells the first line takes rows 0 to 2. The second is cut into "erro", "r HH" and
    // "HHHH" on rows 3 to 5, so the match itself is split and row 5 holds none of it, yet the
    // rule's colour must reach the edge of all three.
    LoadSettled("HH HH HH\nerror HH HHHH");
    Measure();
    input.WordWrap = true;
    input.Highlights = std::make_shared<const CHighlightRules>(
        std::vector<HighlightRule> { { "error", false, false, 0, 0x000000C0, true, true } });
    store.SetSelection(1, 4); // "H HH" across the first break
    // Three pixels past four cells: room for no other cell, clear of the glyphs.
    const int width = WidthFor(4) + 3;
    const QImage image = PaintFixture::Paint(width, kHeight);
    const QRect rowEnd(width - 3, 0, 3, renderer.LineHeight);
    // The selection goes on past the break, so row 0 is filled to its edge; row 2 lies after its
    // end and keeps the plain background.
    EXPECT_TRUE(AllOf(image, rowEnd, renderer.SelBackColor));
    EXPECT_TRUE(
        AllOf(image, rowEnd.translated(0, renderer.LineHeight * 2), renderer.TextBackColor));
    for (int row = 3; row < 6; ++row)
        EXPECT_TRUE(AllOf(image, rowEnd.translated(0, renderer.LineHeight * row), 0x000000C0))
            << row;
}

} // namespace
