/*
 * Paints short logs into an image and reads back pixels to check the gutter, line numbers, tags,
 * selection, fading, tab stops and character cells. A test fills the store, sets a selection,
 * marks or scroll position, and paints; only then are GutterWidth, CharWidth and LineHeight ready
 * for working out where to look. Selections are given as a byte offset and an extent, and the byte
 * at start + extent is still selected. Many tests use the selection background as a probe: the x
 * where it begins tells how wide the text before it was drawn.
 */
#include "PaintTestSupport.h"
#include "render/SelectionText.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Inside this class and those derived from it, the name Paint means the class itself, so the tests
// have to write PaintFixture::Paint to reach the method.
class Paint : public ::testing::Test, public PaintFixture
{
protected:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 200;

    // The first x past the gutter's own fill. The two pixels from here to GutterWidth form a strip
    // in the text background.
    int GutterFillEnd() const { return renderer.GutterWidth - 2; }
    QRect TextArea(int line) const
    {
        return QRect(
            renderer.GutterWidth, RowY(line), kWidth - renderer.GutterWidth, renderer.LineHeight);
    }
    // The x where the selection colour first shows in a row: how far the text before it reached.
    int FirstSelectedX(const QImage& image, int line) const
    {
        // Reads one pixel row at mid height, so a glyph pixel there that isn't in the background
        // colour is passed over. The search begins in the strip before the text, so a selection
        // scrolled under it is found as well; -1 means none was found.
        const int y = RowY(line) + renderer.LineHeight / 2;
        for (int x = GutterFillEnd(); x < image.width(); ++x) {
            if (At(image, x, y) == renderer.SelBackColor)
                return x;
        }
        return -1;
    }
};

TEST_F(Paint, EmptyStoreShowsOnlyTheBackground)
{
    const QImage image = PaintFixture::Paint(kWidth, kHeight);
    EXPECT_TRUE(AllOf(image, image.rect(), renderer.TextBackColor));
    // Without lines there are no numbers to hold, so the gutter stays at zero even though the font
    // has been measured.
    EXPECT_EQ(renderer.GutterWidth, 0);
    EXPECT_GT(renderer.LineHeight, 0);
    EXPECT_GT(renderer.CharWidth, 0);
    EXPECT_NE(renderer.Font, nullptr);
}

TEST_F(Paint, MeasuresTheFontOnceAndFillsTheTabStops)
{
    LoadSettled("x");
    Measure();
    EXPECT_EQ(renderer.GutterWidth, 8 * renderer.CharWidth + 6);
    // Stops lie four columns apart and are stored in pixels: with a CharWidth of 8, TabStops[3] is
    // 96.
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(renderer.TabStops[i], i * renderer.CharWidth * 4);
    // Values that measuring would not give, so a second measurement would show by overwriting
    // them.
    renderer.GutterWidth = 100;
    renderer.CharWidth = 9;
    Measure();
    EXPECT_EQ(renderer.GutterWidth, 100);
    EXPECT_EQ(renderer.CharWidth, 9);
}

TEST_F(Paint, FewerLinesThanFitKeepTheGutterToTheBottom)
{
    LoadSettled("one\ntwo");
    const QImage image = PaintFixture::Paint(kWidth, kHeight);
    EXPECT_TRUE(AllOf(image, QRect(0, 0, 1, kHeight), renderer.LineBackColor));
    EXPECT_TRUE(AllOf(image, QRect(GutterFillEnd() - 1, 0, 1, kHeight), renderer.LineBackColor));
    EXPECT_TRUE(AllOf(image, QRect(GutterFillEnd(), 0, 2, kHeight), renderer.TextBackColor));
    const int below = RowY(2);
    // The rectangle reaches past the right edge of the image; AllOf cuts it to the part inside.
    EXPECT_TRUE(AllOf(image, QRect(renderer.GutterWidth, below, kWidth, kHeight - below),
        renderer.TextBackColor));
    EXPECT_TRUE(Contains(image, CellRect(0, 0), renderer.TextColor));
}

TEST_F(Paint, RowsNumbersAndTagsMoveUpWithTheFirstRowOffset)
{
    LoadSettled("H\nH\nH");
    store.SetMarks(0, MARK_TAG);
    store.SetMarks(1, MARK_TAG);
    Measure();
    for (int offset : { 0, -1, -5 }) {
        SCOPED_TRACE(offset);
        // RowY and CellRect read the same offset and move with it, while the marker checks below
        // spell out their heights from offset itself.
        input.FirstLineY = offset;
        const QImage image = PaintFixture::Paint(kWidth, kHeight);
        const int lh = renderer.LineHeight;
        // The one-pixel gap between the markers of two tagged rows.
        EXPECT_EQ(At(image, 1, offset + lh - 2), renderer.TagColor);
        EXPECT_EQ(At(image, 1, offset + lh - 1), renderer.LineBackColor);
        EXPECT_EQ(At(image, 1, offset + lh), renderer.LineBackColor);
        EXPECT_EQ(At(image, 1, offset + lh + 1), renderer.TagColor);
        EXPECT_TRUE(Contains(image, CellRect(2, 0), renderer.TextColor));
        EXPECT_TRUE(
            AllOf(image, QRect(renderer.GutterWidth, RowY(3), kWidth, lh), renderer.TextBackColor));
    }
}

TEST_F(Paint, TagMarkerIsInsideTheRowLeftOfTheNumber)
{
    LoadSettled("a\nb");
    store.SetMarks(1, MARK_TAG);
    const QImage image = PaintFixture::Paint(kWidth, kHeight);
    const int y = RowY(1);
    const int lh = renderer.LineHeight;
    const int cw = renderer.CharWidth;
    // The marker keeps one pixel free on each side of its two columns: with a CharWidth of 8 it
    // fills x 1 to 14, leaving 0 and 15 in the gutter's colour.
    EXPECT_TRUE(AllOf(image, QRect(1, y + 1, 2 * cw - 2, lh - 2), renderer.TagColor));
    for (const QPoint outside :
        { QPoint(0, y + 1), QPoint(2 * cw - 1, y + 1), QPoint(1, y), QPoint(1, y + lh - 1) })
        EXPECT_EQ(At(image, outside.x(), outside.y()), renderer.LineBackColor) << outside.x();
    EXPECT_FALSE(Contains(image, QRect(0, RowY(0), 2 * cw, lh), renderer.TagColor));
}

struct SelectionCase
{
    const char* name;
    std::int32_t start;
    // Distance from start to the last selected byte, so 4 and 3 select bytes 4 to 7.
    std::int32_t extent;
    // The value 8 is the cell just past the text, where the selected line break starts to show.
    int firstSelectedCell;
    bool reachesRightEdge;
};

// Line 0 is "ab" and six spaces, so every selected cell shows only its background.
const SelectionCase kSelectionCases[] = {
    { "to the last character", 4, 3, 4, false },
    { "through the line break", 4, 4, 4, true },
    { "only the line break", 8, 1, 8, true },
    { "ends inside the line", 4, 1, 4, false },
    { "from before the line", 0, 9, 0, true },
};

class PaintSelection : public Paint, public ::testing::WithParamInterface<SelectionCase>
{
};

TEST_P(PaintSelection, FillsSelectedCellsAndTheRestOfTheRowOnlyWithTheLineBreak)
{
    const SelectionCase& c = GetParam();
    LoadSettled("ab      \nnext");
    store.SetSelection(c.start, c.extent);
    const QImage image = PaintFixture::Paint(kWidth, kHeight);
    // In this line of single-byte characters the offset of the last selected byte is also its
    // cell.
    const int lastSelected = c.start + c.extent;
    EXPECT_EQ(FirstSelectedX(image, 0), CellX(c.firstSelectedCell));
    // Cells 0 and 1 hold letters, whose pixels would spoil a check for plain background, so the
    // cell before the selection is tested only when it is a space.
    if (c.firstSelectedCell > 2) {
        EXPECT_TRUE(AllOf(image, CellRect(0, c.firstSelectedCell - 1), renderer.TextBackColor));
    }
    // A selection ending at byte 7 or later has no unselected space after it; the area past the
    // text is checked on its own below.
    if (lastSelected < 7) {
        EXPECT_TRUE(AllOf(image, CellRect(0, lastSelected + 1), renderer.TextBackColor));
    }
    // Cell 6 is the probe for the middle of the line: selecting 4 to 7 covers it, 4 to 5 stops
    // short of it, and 8 to 9 starts after it.
    EXPECT_TRUE(AllOf(image, CellRect(0, 6),
        c.firstSelectedCell <= 6 && lastSelected >= 6 ? renderer.SelBackColor
                                                      : renderer.TextBackColor));
    const QRect pastEnd(CellX(8), RowY(0), kWidth - CellX(8), renderer.LineHeight);
    EXPECT_TRUE(
        AllOf(image, pastEnd, c.reachesRightEdge ? renderer.SelBackColor : renderer.TextBackColor));
}

INSTANTIATE_TEST_SUITE_P(Cases, PaintSelection, ::testing::ValuesIn(kSelectionCases), CaseName());

struct LineBreakCase
{
    const char* name;
    std::int32_t start;
    std::int32_t extent;
    // The row whose area right of its two characters is examined, which need not be where the
    // selection starts.
    int line;
    std::string copied;
};

// "ab", a CR LF break, "cd" with no break after it.
const LineBreakCase kLineBreakCases[] = {
    { "to the last character", 0, 1, 0, "ab" },
    { "into the break by its first byte", 0, 2, 0, "ab\n" },
    { "from the break's last byte", 3, 1, 0, "\nc" },
    { "through the last line, which has no break", 4, 1, 1, "cd" },
};

// Ties the picture to the copied text: the row's tail is filled when the copied text holds the
// break, so what looks selected and what is copied can't drift apart.
class PaintLineBreak : public Paint, public ::testing::WithParamInterface<LineBreakCase>
{
};

TEST_P(PaintLineBreak, TheRowRunsOnSelectedExactlyWhenCopyGivesTheBreak)
{
    const LineBreakCase& c = GetParam();
    LoadSettled("ab\r\ncd");
    store.SetSelection(c.start, c.extent);
    // SelectedText takes the offset of the last byte, not one past it. The start is widened first
    // so that the sum is made in 64 bits.
    const std::string copied = SelectedText(store, c.start, std::int64_t { c.start } + c.extent);
    EXPECT_EQ(copied, c.copied);
    const QImage image = PaintFixture::Paint(kWidth, kHeight);
    const QRect pastEnd(CellX(2), RowY(c.line), kWidth - CellX(2), renderer.LineHeight);
    // In these cases a copied break is either the last character, as in "ab\n", or the first, as
    // in "\nc". A case with the break in the middle would need a different test here.
    const bool breakCopied = copied.ends_with('\n') || copied.starts_with('\n');
    EXPECT_TRUE(
        AllOf(image, pastEnd, breakCopied ? renderer.SelBackColor : renderer.TextBackColor));
}

INSTANTIATE_TEST_SUITE_P(Cases, PaintLineBreak, ::testing::ValuesIn(kLineBreakCases), CaseName());

TEST_F(Paint, ASelectedEmptyLineShowsItsLineBreakSelected)
{
    LoadSettled("top\nabc\n\nxyz ");
    store.SetSelection(6, 3); // "c", its terminator, the empty line with its terminator, "x"
    const QImage image = PaintFixture::Paint(kWidth, kHeight);
    EXPECT_TRUE(AllOf(image, TextArea(2), renderer.SelBackColor));
    EXPECT_EQ(At(image, kWidth - 1, RowY(1)), renderer.SelBackColor);
    // The selection ends on "x", before that line's end, so the row's right edge stays plain.
    EXPECT_EQ(At(image, kWidth - 1, RowY(3)), renderer.TextBackColor);
    EXPECT_EQ(FirstSelectedX(image, 3), CellX(0));
}

TEST_F(Paint, SelectionWinsOverFading)
{
    LoadSettled("settled\n");
    // The settled line takes bytes 0 to 7, so the fading text starts at byte 8. Selecting 8 and 9
    // covers cells 0 and 1 of the second row and leaves cells 2 and 3 to fade.
    LoadFading("HHHH", 99);
    store.SetSelection(8, 1);
    const QImage image = PaintFixture::Paint(kWidth, kHeight);
    EXPECT_TRUE(Contains(image, CellRect(1, 0), renderer.SelColor));
    EXPECT_FALSE(Contains(image, CellRect(1, 0), renderer.FadeGradient[99]));
    EXPECT_TRUE(Contains(image, CellRect(1, 2), renderer.FadeGradient[99]));
    EXPECT_FALSE(Contains(image, CellRect(1, 2), renderer.SelBackColor));
}

TEST_F(Paint, UncomputedGradientDrawsTheTextColour)
{
    // Unlike the fixture's renderer, this one never gets a ComputeFadeGradient call, and its text
    // colour differs from the fixture's, so a match can't come from the other renderer's settings.
    CLogRenderer fresh;
    fresh.TextColor = 0x0000AA00;
    std::swap(renderer.Font, fresh.Font);
    LoadSettled("HHHH");
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    fresh.Paint(painter, image.rect(), store);
    painter.end();
    // The area is built from this renderer's own metrics; CellRect would use those of the
    // fixture's renderer, which has not painted here.
    EXPECT_TRUE(Contains(
        image, QRect(fresh.GutterWidth, 0, fresh.CharWidth, fresh.LineHeight), fresh.TextColor));
}

struct NumberColourCase
{
    const char* name;
    const char* fading;
    std::int32_t countdown;
    bool numberInNewTextColour;
};

const NumberColourCase kNumberColourCases[] = {
    { "last character fading", "HHH", 40, true },
    { "fade over", "HHH", 0, false },
    { "fading text ends on the next line", "H\nHH", 40, true },
};

class PaintLineNumber : public Paint, public ::testing::WithParamInterface<NumberColourCase>
{
};

TEST_P(PaintLineNumber, UsesNewTextColourWhileTheLastCharacterFades)
{
    const NumberColourCase& c = GetParam();
    LoadSettled("line one\nHH");
    LoadFading(c.fading, c.countdown);
    const QImage image = PaintFixture::Paint(kWidth, kHeight);
    // The number's six columns, starting after the two that belong to the tag marker.
    const QRect digits(
        2 * renderer.CharWidth, RowY(1), 6 * renderer.CharWidth, renderer.LineHeight);
    const COLORREF expected = c.numberInNewTextColour ? renderer.NewTextColor : renderer.LineColor;
    const COLORREF other = c.numberInNewTextColour ? renderer.LineColor : renderer.NewTextColor;
    EXPECT_TRUE(Contains(image, digits, expected));
    EXPECT_FALSE(Contains(image, digits, other));
    // The number switches between two fixed colours; it doesn't follow the text through the
    // gradient.
    EXPECT_FALSE(Contains(image, digits, renderer.FadeGradient[40]));
    const QRect firstDigits(
        2 * renderer.CharWidth, RowY(0), 6 * renderer.CharWidth, renderer.LineHeight);
    EXPECT_TRUE(Contains(image, firstDigits, renderer.LineColor));
    EXPECT_FALSE(Contains(image, firstDigits, renderer.NewTextColor));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PaintLineNumber, ::testing::ValuesIn(kNumberColourCases), CaseName());

TEST_F(Paint, SevenDigitNumbersWidenTheGutterToHoldThem)
{
    std::string lines;
    for (int i = 0; i < 1000000; ++i)
        lines += "x\n";
    LoadSettled(lines);
    // Lines count from 0 and their numbers from 1, so this row shows 1000000, the first number
    // with seven digits.
    input.FirstLine = 999999;
    const QImage image = PaintFixture::Paint(kWidth, kHeight);
    const int y = RowY(999999);
    const int cw = renderer.CharWidth;
    EXPECT_TRUE(Contains(image, QRect(8 * cw, y, cw, renderer.LineHeight), renderer.LineColor));
    // Two columns for the marker and seven for the digits, where up to six digits get by with 8
    // columns.
    EXPECT_EQ(renderer.GutterWidth, 9 * cw + 6);
    EXPECT_EQ(At(image, renderer.GutterWidth - 3, y), renderer.LineBackColor);
    EXPECT_EQ(At(image, renderer.GutterWidth - 1, y), renderer.TextBackColor);
}

struct TabCase
{
    const char* name;
    std::string text; // the line; "XY" follows the tab under test and gets selected
    // Columns scrolled off to the left; each one moves the stops one CharWidth to the left as
    // well.
    std::int32_t firstColumn;
    int expectedCells; // where "XY" starts, in CharWidths from x 0
};

// Text starts at 8 CharWidths and 6 pixels, but the stops lie on whole CharWidths: "abcd" ends 6
// pixels past 12, so its tab goes on to 16, while "abc" still reaches 12. The last case puts the
// tab at column 240, beyond the 60 stored stops, the last of which is at column 236.
const TabCase kTabCases[] = {
    { "tab at line start", "\tXY ", 0, 12 },
    { "text before the tab", "abc\tXY ", 0, 12 },
    { "text reaching the next stop", "abcd\tXY ", 0, 16 },
    { "scrolled by one column", "\tXY ", 1, 11 },
    { "past the last stop", std::string(240, 'a') + "\tXY ", 240, 12 },
};

class PaintTab : public Paint, public ::testing::WithParamInterface<TabCase>
{
};

TEST_P(PaintTab, ExpandsToTheNextStopCountedFromTheTabOrigin)
{
    const TabCase& c = GetParam();
    LoadSettled(c.text);
    Measure();
    // Pins the gutter the expected cells are counted with, since they are measured from x 0 and
    // not from the start of the text.
    renderer.GutterWidth = 8 * renderer.CharWidth + 6;
    input.FirstColumn = c.firstColumn;
    const auto xy = static_cast<std::int32_t>(c.text.find("XY"));
    store.SetSelection(xy, 1);
    const QImage image = PaintFixture::Paint(kWidth, kHeight);
    EXPECT_EQ(FirstSelectedX(image, 0), c.expectedCells * renderer.CharWidth);
}

INSTANTIATE_TEST_SUITE_P(Cases, PaintTab, ::testing::ValuesIn(kTabCases), CaseName());

TEST_F(Paint, GutterCoversTextScrolledLeftButNotItsStrip)
{
    // Spaces draw no glyphs, so a pixel of the text shows nothing but the selection background.
    LoadSettled(std::string(60, ' '));
    store.SetSelection(0, 59);
    Measure();
    for (const auto& [column, pixels] : { std::pair { 0, 0 }, std::pair { 2, -3 } }) {
        SCOPED_TRACE(column);
        input.FirstColumn = column;
        input.FirstColumnX = pixels;
        const QImage image = PaintFixture::Paint(kWidth, kHeight);
        const int y = RowY(0) + 1;
        // With two columns and 3 more pixels scrolled off, text runs 3 pixels to the left of
        // GutterWidth. The two nearest lie in the strip and show the selection; the third falls
        // under the gutter's fill.
        const COLORREF strip = column == 0 ? renderer.TextBackColor : renderer.SelBackColor;
        EXPECT_EQ(At(image, GutterFillEnd() - 1, y), renderer.LineBackColor);
        EXPECT_EQ(At(image, 1, y), renderer.LineBackColor);
        EXPECT_EQ(At(image, GutterFillEnd(), y), strip);
        EXPECT_EQ(At(image, GutterFillEnd() + 1, y), strip);
        EXPECT_EQ(At(image, renderer.GutterWidth, y), renderer.SelBackColor);
    }
}

struct CellCountCase
{
    const char* name;
    std::string before; // bytes in front of the selected "XY"
    // Cells taken by the bytes before "XY", which is also the cell where the selection has to
    // begin.
    int cells;
};

// Wide characters take two cells and combining marks none. Bytes that don't decode take a cell
// apiece, so "a" and a sequence cut after two bytes make 3. Control bytes take one cell too.
const CellCountCase kCellCountCases[] = {
    { "ascii", "ab", 2 },
    { "two-byte character", "a\xC3\xA9", 2 },
    { "euro sign", "a\xE2\x82\xAC", 2 },
    { "four-byte wide character", "a\xF0\x9F\x98\x80", 3 },
    { "wide character from another font", "a\xE4\xB8\xAD", 3 },
    { "fullwidth letter", "a\xEF\xBC\xA1", 3 },
    { "combining mark over its letter", "a\xCC\x81", 1 },
    { "two marks over one letter", "ab\xCC\x81\xCC\xA3", 2 },
    { "invalid byte", "a\xFF", 2 },
    { "cut sequence", "a\xE2\x82", 3 },
    { "control byte", "a\x01", 2 },
    { "NUL byte", std::string("a\0", 2), 2 },
    { "delete", "a\x7F", 2 },
    { "carriage return inside a line", "a\r", 2 },
};

class PaintCells : public Paint, public ::testing::WithParamInterface<CellCountCase>
{
};

TEST_P(PaintCells, EachCharacterTakesItsTerminalWidth)
{
    const CellCountCase& c = GetParam();
    // The first line teaches the store its terminator, so a CR in the second is plain text.
    LoadSettled("top\n" + c.before + "XY \n");
    // The first line and its break are 4 bytes long. The offset counts bytes, not cells: after "a"
    // and a three-byte euro sign the selection starts at 8, but shows at cell 2.
    store.SetSelection(4 + static_cast<std::int32_t>(c.before.size()), 1);
    const QImage image = PaintFixture::Paint(kWidth, kHeight);
    EXPECT_EQ(FirstSelectedX(image, 1), CellX(c.cells));
    // The cell after "XY" is the trailing space, which must be unselected; a second letter drawn
    // too wide would spill into it.
    EXPECT_TRUE(AllOf(image, CellRect(1, c.cells + 2), renderer.TextBackColor));
    EXPECT_FALSE(Contains(image, CellRect(1, c.cells + 1), renderer.TextBackColor));
}

INSTANTIATE_TEST_SUITE_P(Cases, PaintCells, ::testing::ValuesIn(kCellCountCases), CaseName());

TEST_F(Paint, LettersWithCombiningMarksLookLikeTheirComposedForms)
{
    // e, a and n with an acute, a diaeresis and a tilde, as marks and precomposed.
    LoadSettled("e\xCC\x81 a\xCC\x88 n\xCC\x83|");
    // A second fixture gives the precomposed letters a store and renderer of their own, so both
    // pictures are a first paint. The bar at the end of both lines shows up any difference in the
    // width of the text before it.
    PaintFixture composed;
    composed.LoadSettled("\xC3\xA9 \xC3\xA4 \xC3\xB1|");
    const QImage marks = PaintFixture::Paint(kWidth, kHeight);
    const QImage letters = composed.Paint(kWidth, kHeight);
    EXPECT_EQ(marks, letters);
}

TEST_F(Paint, CarriageReturnBeforeTheLineFeedOfAnLfLogIsNoCell)
{
    // Selected through "b" and its hidden CR, which belongs to the line break: the selection
    // runs to the right edge, and no cell of a CR symbol stands between.
    LoadSettled("top\nab\r\nnext\n");
    // Byte 4 is "a", so the selection ends on the CR at 6, one short of the LF at 7.
    store.SetSelection(4, 2);
    const QImage image = PaintFixture::Paint(kWidth, kHeight);
    EXPECT_TRUE(AllOf(image, QRect(CellX(2), RowY(1), kWidth - CellX(2), renderer.LineHeight),
        renderer.SelBackColor));
}

TEST_F(Paint, SelectionEdgeInsideACharacterFollowsItsFirstByte)
{
    // "a", e-acute (bytes 1 and 2), four spaces.
    LoadSettled("a\xC3\xA9    ");
    // The first pair selects bytes 2 to 4. Byte 2 is the second half of the e-acute, which stays
    // unselected, so cells 2 and 3 are filled. The second pair selects bytes 0 and 1 and ends on
    // the first half, which is enough to fill cell 1 whole.
    for (const auto& [start, extent, firstCell, lastCell] :
        { std::tuple { 2, 2, 2, 3 }, std::tuple { 0, 1, 0, 1 } }) {
        SCOPED_TRACE(start);
        store.SetSelection(start, extent);
        const QImage image = PaintFixture::Paint(kWidth, kHeight);
        EXPECT_EQ(FirstSelectedX(image, 0), CellX(firstCell));
        EXPECT_TRUE(AllOf(image, CellRect(0, lastCell + 1), renderer.TextBackColor));
    }
}

TEST_F(Paint, OnlyTheTargetRectangleChanges)
{
    LoadSettled("text");
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    // Green is also SelColor, but nothing is selected here, so a green pixel is one the renderer
    // left alone.
    image.fill(Qt::green);
    const QRect area(30, 20, 200, 100);
    {
        QPainter painter(&image);
        renderer.Paint(painter, area, store);
    }
    EXPECT_TRUE(AllOf(image, QRect(0, 0, kWidth, area.top()), 0x0000FF00));
    // QRect::right() is the last column inside the rectangle, so the first one outside is 230.
    EXPECT_TRUE(AllOf(image, QRect(area.right() + 1, 0, 10, kHeight), 0x0000FF00));
    EXPECT_EQ(At(image, area.left(), area.top()), renderer.LineBackColor);
    EXPECT_EQ(At(image, area.right(), area.bottom()), renderer.TextBackColor);
}

TEST_F(Paint, HighDensityTargetGetsTheWholePicture)
{
    LoadSettled("text");
    Measure();
    QImage image(2 * kWidth, 2 * kHeight, QImage::Format_RGB32);
    // The painter now works in 400 by 200 units on an image of 800 by 400 pixels.
    image.setDevicePixelRatio(2.0);
    image.fill(Qt::green);
    {
        QPainter painter(&image);
        renderer.Paint(painter, QRect(0, 0, kWidth, kHeight), store);
    }
    EXPECT_FALSE(Contains(image, image.rect(), 0x0000FF00));
    // Pixel reads count device pixels, so the edge of the gutter's fill is at twice its logical x:
    // the pixel before it is still gutter, the pixel on it already background.
    EXPECT_EQ(At(image, 2 * GutterFillEnd() - 1, 2 * kHeight - 1), renderer.LineBackColor);
    EXPECT_EQ(At(image, 2 * GutterFillEnd(), 2 * kHeight - 1), renderer.TextBackColor);
}

} // namespace
