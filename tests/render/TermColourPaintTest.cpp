/*
 * Paints a line whose middle word carries a terminal style and reads the colours back from the
 * picture. Load puts the text and its style in place first; a test may then hide the colours or
 * select text, and BackOfCell or Paint draws the result. The last test asks TermColourRgb
 * directly, without painting.
 */
#include "PaintTestSupport.h"
#include "document/TextColours.h"
#include "render/TermColourLayer.h"

#include <gtest/gtest.h>
#include <string>

namespace {

constexpr STermColour BLUE { STermColour::Kind::Palette, 4 };
constexpr STermColour RED { STermColour::Kind::Palette, 1 };
// COLORREF is 0x00BBGGRR.
constexpr COLORREF BLUE_REF = 0x00EE0000;
constexpr COLORREF RED_REF = 0x000000CD;

// "plain RED plain" with the codes' style on "RED" (cells 6 to 8).
class TermColourPaintTest : public ::testing::Test, public PaintFixture
{
protected:
    void Load(const STextStyle& style)
    {
        LoadSettled("plain RED plain\n");
        // A style holds from its byte until the next entry, so the default style set at 9 ends it:
        // cell 7 is coloured, cells 2 and 11 are not.
        colours.Set(6, style);
        colours.Set(9, {});
        input.TermColours = &colours;
        Measure();
    }
    // The colour of a coloured cell's corner, where no glyph reaches: its background.
    COLORREF BackOfCell(int cell) { return At(Paint(400, 40), CellX(cell), RowY(0)); }

    CTextColours colours;
};

struct SStyleCase
{
    const char* Name;
    STextStyle Style;
    COLORREF Back;
};

class TermBackTest : public TermColourPaintTest, public ::testing::WithParamInterface<SStyleCase>
{
};

TEST_P(TermBackTest, ColouredCellsShowTheirBackground)
{
    Load(GetParam().Style);
    EXPECT_EQ(BackOfCell(7), GetParam().Back);
    EXPECT_EQ(BackOfCell(2), renderer.TextBackColor);
    EXPECT_EQ(BackOfCell(11), renderer.TextBackColor);
}

// An Rgb colour is 0xRRGGBB, so 0x102030 is expected as COLORREF 0x00302010, with red and blue
// swapped. Inverse paints the foreground as background, also when no colour was set.
INSTANTIATE_TEST_SUITE_P(Styles, TermBackTest,
    ::testing::Values(SStyleCase { "PaletteBack", { {}, BLUE, false, false }, BLUE_REF },
        SStyleCase { "TrueColourBack", { {}, { STermColour::Kind::Rgb, 0x102030 }, false, false },
            0x00302010 },
        SStyleCase { "InversePlainTakesTheTextColour", { {}, {}, false, true }, 0x00000000 },
        SStyleCase { "InverseTakesTheForeground", { RED, {}, false, true }, RED_REF }),
    [](const auto& param) { return std::string(param.param.Name); });

TEST_F(TermColourPaintTest, ForegroundColoursTheGlyphs)
{
    Load({ RED, {}, false, false });
    const QImage image = Paint(400, 40);
    EXPECT_TRUE(Contains(image, CellRect(0, 7), RED_REF));
    EXPECT_FALSE(Contains(image, CellRect(0, 2), RED_REF));
}

TEST_F(TermColourPaintTest, HiddenCodesDrawThePlainText)
{
    Load({ {}, BLUE, false, false });
    input.TermColours = nullptr;
    EXPECT_EQ(BackOfCell(7), renderer.TextBackColor);
}

TEST_F(TermColourPaintTest, SelectionShowsOverTheColours)
{
    Load({ {}, BLUE, false, false });
    store.SetSelection(6, 3);
    EXPECT_EQ(BackOfCell(7), renderer.SelBackColor);
}

// Palette 1 is red 0xCD when plain and 0xFF when bold. Entry 196 is 16 + 5 * 36, already the
// colour cube's full red, and 244 is the grey 8 + 10 * 12 = 128.
TEST(TermColour, BoldBrightensTheFirstEightOnly)
{
    EXPECT_EQ(TermColourRgb(RED, true), qRgb(0xFF, 0, 0));
    EXPECT_EQ(TermColourRgb({ STermColour::Kind::Palette, 196 }, true), qRgb(0xFF, 0, 0));
    EXPECT_EQ(TermColourRgb({ STermColour::Kind::Palette, 244 }, false), qRgb(128, 128, 128));
}

} // namespace
