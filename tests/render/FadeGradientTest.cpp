/*
 * Checks the renderer's colour arithmetic and its state before any painting. The fade gradient is
 * worked out from the text colour and the new-text colour, so both must be set before it is
 * computed. The other tests cover the start values and the conversions to and from Qt's colours.
 */
#include "render/LogRenderer.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace {

struct GradientCase
{
    const char* name;
    COLORREF text;
    COLORREF fresh;
    int entry;
    COLORREF expected;
};

const GradientCase kGradientCases[] = {
    { "default entry 1", 0x00000000, 0x000000FF, 1, 0x00000002 },
    { "default entry 50", 0x00000000, 0x000000FF, 50, 0x0000007F },
    { "default entry 99", 0x00000000, 0x000000FF, 99, 0x000000FC },
    { "falling channels entry 1", 0x00FFFFFF, 0x00000000, 1, 0x00FCFCFC },
    { "falling channels entry 99", 0x00FFFFFF, 0x00000000, 99, 0x00020202 },
    { "equal colours entry 1", 0x00123456, 0x00123456, 1, 0x00123456 },
    { "equal colours entry 99", 0x00123456, 0x00123456, 99, 0x00123456 },
    { "channels move apart, entry 50", 0x00FF0010, 0x000080F0, 50, 0x007F4080 },
    { "entry 0 is the text colour", 0x00345678, 0x00ABCDEF, 0, 0x00345678 },
};

class FadeGradientTest : public ::testing::TestWithParam<GradientCase>
{
};

TEST_P(FadeGradientTest, EntryFollowsTruncatedSteps)
{
    const GradientCase& c = GetParam();
    CLogRenderer renderer;
    renderer.TextColor = c.text;
    renderer.NewTextColor = c.fresh;
    renderer.ComputeFadeGradient();
    EXPECT_EQ(renderer.FadeGradient[c.entry], c.expected)
        << std::hex << renderer.FadeGradient[c.entry];
}

INSTANTIATE_TEST_SUITE_P(Cases, FadeGradientTest, ::testing::ValuesIn(kGradientCases), CaseName());

TEST(FadeGradient, EqualColoursFillEveryEntry)
{
    CLogRenderer renderer;
    renderer.TextColor = 0x00405060;
    renderer.NewTextColor = 0x00405060;
    renderer.ComputeFadeGradient();
    for (COLORREF entry : renderer.FadeGradient)
        EXPECT_EQ(entry, 0x00405060u);
}

TEST(FadeGradient, UncomputedGradientStandsForTheTextColour)
{
    const CLogRenderer renderer;
    // With all bits set, the marker differs from every colour of the form 0x00BBGGRR.
    EXPECT_EQ(renderer.FadeGradient[0], COLOR_USE_TEXT);
    EXPECT_EQ(COLOR_USE_TEXT, static_cast<COLORREF>(-1));
}

TEST(ReleaseFont, OnARendererThatNeverPaintedDoesNothing)
{
    CLogRenderer renderer;
    renderer.ReleaseFont();
    EXPECT_EQ(renderer.Font, nullptr);
    EXPECT_EQ(renderer.LineHeight, 0);
    EXPECT_EQ(renderer.CharWidth, 0);
}

TEST(ColorRef, ConvertsBothWaysWithRedInTheLowByte)
{
    // Blue is 0xFF and red 0x40 here, so swapped channels would show. The alpha of 4 below is
    // dropped.
    EXPECT_EQ(ToQRgb(0x00FF8040), qRgb(0x40, 0x80, 0xFF));
    EXPECT_EQ(ColorRefFromQColor(QColor(0x40, 0x80, 0xFF)), 0x00FF8040u);
    EXPECT_EQ(ColorRefFromQRgb(qRgba(1, 2, 3, 4)), 0x00030201u);
    EXPECT_EQ(ToQColor(0x00000000).alpha(), 255);
}

} // namespace
