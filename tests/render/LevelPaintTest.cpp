/*
 * Checks that a line's text takes a colour from the severity written in it, and how that colour
 * gives way to fading and to highlight rules. The fixture gives the renderer distinct level
 * colours; the tests load one line, paint it and search the cells of its first word for exact
 * colours. Only the fade test allows a small difference, because its steps are rounded.
 */
#include "PaintTestSupport.h"
#include "render/HighlightRules.h"
#include "support/CaseName.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kErrorColor = 0x000000B0;
constexpr COLORREF kWarningColor = 0x000070C0;
constexpr COLORREF kDebugColor = 0x00909090;
constexpr COLORREF kRuleText = 0x00FFFF00;
constexpr COLORREF kRuleBack = 0x00C0C0FF;

class LevelPaintTest : public ::testing::Test, public PaintFixture
{
protected:
    // Set before any text is painted, so the tests do not depend on the renderer's default level
    // colours.
    LevelPaintTest()
    {
        renderer.ErrorColor = kErrorColor;
        renderer.WarningColor = kWarningColor;
        renderer.DebugColor = kDebugColor;
    }

    // The first cells of the first line, where its text starts.
    QRect FirstWord() const
    {
        QRect word = CellRect(0, 0);
        word.setWidth(5 * renderer.CharWidth);
        return word;
    }

    // Whether some pixel of the area is within a few steps of color in every channel: the
    // fade's steps are whole numbers, so the last ones differ from the settled colour by one.
    static bool ContainsNearly(const QImage& image, const QRect& area, COLORREF color)
    {
        // Clipping keeps the pixel reads inside the image; an area wholly outside it gives an
        // empty loop and false.
        const QRect inside = area & image.rect();
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const COLORREF here = At(image, x, y);
                if (std::abs(RedOf(here) - RedOf(color)) <= 3
                    && std::abs(GreenOf(here) - GreenOf(color)) <= 3
                    && std::abs(BlueOf(here) - BlueOf(color)) <= 3)
                    return true;
            }
        }
        return false;
    }
};

struct LevelCase
{
    const char* name;
    const char* line;
    // Zero stands for the plain text colour, which is what a line with an info level or none is
    // expected to keep.
    COLORREF color;
};

const LevelCase kLevelCases[] = {
    { "Error", "ERROR disk full\n", kErrorColor },
    { "FatalInBrackets", "[fatal] disk full\n", kErrorColor },
    { "Warning", "WARN disk nearly full\n", kWarningColor },
    { "Debug", "DEBUG disk at 40%\n", kDebugColor },
    { "JsonError", "{\"level\":\"error\",\"msg\":\"disk full\"}\n", kErrorColor },
    { "InfoKeepsTheTextColour", "INFO disk mounted\n", 0x00000000 },
    { "NoLevelKeepsTheTextColour", "disk mounted\n", 0x00000000 },
};

class LevelColourTest : public LevelPaintTest, public ::testing::WithParamInterface<LevelCase>
{
};

TEST_P(LevelColourTest, TheLineTextTakesTheColourOfItsLevel)
{
    const LevelCase& c = GetParam();
    LoadSettled(c.line);
    const QImage image = Paint(600, 60);
    EXPECT_TRUE(Contains(image, FirstWord(), c.color));
    // Looks for the other colours too, so a line that mixed two of them would fail.
    for (const COLORREF other : { COLORREF { 0 }, kErrorColor, kWarningColor, kDebugColor }) {
        if (other != c.color) {
            EXPECT_FALSE(Contains(image, FirstWord(), other)) << std::hex << other;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelColourTest, ::testing::ValuesIn(kLevelCases), CaseName());

TEST_F(LevelPaintTest, NewErrorTextArrivesInTheNewTextColourAndFadesIntoTheErrorColour)
{
    const int slot = LoadFading("ERROR disk full\n", 99);
    const QImage arriving = Paint(600, 60);
    EXPECT_TRUE(ContainsNearly(arriving, FirstWord(), renderer.NewTextColor));
    // One step before the end of the fade the text must already be close to the error colour; a
    // fade towards the plain text colour would fail here and then jump at zero.
    store.SetFadeCountdown(slot, 1);
    const QImage nearlySettled = Paint(600, 60);
    EXPECT_TRUE(ContainsNearly(nearlySettled, FirstWord(), kErrorColor));
    EXPECT_FALSE(ContainsNearly(nearlySettled, FirstWord(), renderer.TextColor));
    store.SetFadeCountdown(slot, 0);
    const QImage settled = Paint(600, 60);
    EXPECT_TRUE(Contains(settled, FirstWord(), kErrorColor));
}

TEST_F(LevelPaintTest, SwitchedOffTheLinesPaintAsPlainText)
{
    LoadSettled("ERROR disk full\n");
    renderer.ColorLevels = false;
    const QImage image = Paint(600, 60);
    EXPECT_TRUE(Contains(image, FirstWord(), renderer.TextColor));
    EXPECT_FALSE(Contains(image, FirstWord(), kErrorColor));
}

TEST_F(LevelPaintTest, AHighlightRuleWinsOverTheLevel)
{
    LoadSettled("ERROR disk full\n");
    // The rule matches only "disk" but colours the whole line, so its colour must also replace the
    // level's on the first word, which it does not match.
    input.Highlights = std::make_shared<const CHighlightRules>(
        std::vector<HighlightRule> { { "disk", false, false, kRuleText, kRuleBack, true, true } });
    const QImage image = Paint(600, 60);
    EXPECT_TRUE(Contains(image, FirstWord(), kRuleText));
    EXPECT_FALSE(Contains(image, FirstWord(), kErrorColor));
}

TEST_F(LevelPaintTest, BesideARuleThatColoursOnlyItsMatchesTheLevelShows)
{
    LoadSettled("ERROR disk full\n");
    // The same rule with its sixth value false: now only the match is coloured.
    input.Highlights = std::make_shared<const CHighlightRules>(
        std::vector<HighlightRule> { { "disk", false, false, kRuleText, kRuleBack, false, true } });
    const QImage image = Paint(600, 60);
    EXPECT_TRUE(Contains(image, FirstWord(), kErrorColor));
    // "ERROR " fills cells 0 to 5, so "disk" starts at cell 6 and is four cells wide.
    QRect match = CellRect(0, 6);
    match.setWidth(4 * renderer.CharWidth);
    EXPECT_TRUE(Contains(image, match, kRuleText));
    EXPECT_FALSE(Contains(image, match, kErrorColor));
}

} // namespace
