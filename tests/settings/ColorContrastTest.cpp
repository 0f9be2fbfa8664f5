/*
 * Checks the contrast ratio of two colours and the warnings that ContrastWarnings derives from a
 * log renderer's colours. The first test compares ratios with known values; the second changes one
 * colour of a default renderer per case and expects one exact warning or none.
 */
#include "settings/ColorContrast.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorContrast, RatiosAreThoseOfWcag)
{
    const struct
    {
        const char* name;
        COLORREF first;
        COLORREF second;
        double ratio;
    } cases[] = {
        { "black on white", 0x000000, 0xFFFFFF, 21.0 },
        { "either way round", 0xFFFFFF, 0x000000, 21.0 },
        { "the same colour", 0x336699, 0x336699, 1.0 },
        { "white on mid grey", 0xFFFFFF, 0x777777, 4.48 },
        // Green weighs most, blue least: pure red and pure blue are far from alike.
        { "pure red on white", 0x0000FF, 0xFFFFFF, 4.0 },
        { "pure blue on black", 0xFF0000, 0x000000, 2.44 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The lighter colour is the upper term, so order does not matter: black and white give
        // 1.05 / 0.05 = 21 either way. The tolerance covers table values rounded to two decimals.
        EXPECT_NEAR(ContrastRatio(c.first, c.second), c.ratio, 0.01);
    }
}

TEST(ColorContrast, EachPairTooCloseToReadIsNamedAndTheFirstRunColoursPass)
{
    // A renderer with nothing changed has the first-run colours, so none of them may warn.
    const CLogRenderer firstRun;
    EXPECT_TRUE(ContrastWarnings(firstRun).isEmpty());

    const struct
    {
        const char* name;
        // A pointer to member lets each row name the one colour it replaces.
        COLORREF CLogRenderer::*field;
        COLORREF color;
        bool levels;
        // Null means no warning: with ColorLevels off, the pale debug colour is not held against
        // the renderer.
        const char* warning;
    } cases[] = {
        { "text the colour of its background", &CLogRenderer::TextColor, 0xFFFFFF, true,
            "Text is hard to read on its background (contrast 1.0:1, at least 2:1 reads well)." },
        { "pale grey numbers on the grey gutter", &CLogRenderer::LineColor, 0xAAAAAA, true,
            "Line numbers is hard to read on its background (contrast 1.5:1, at least 2:1 reads "
            "well)." },
        { "a selection in one colour", &CLogRenderer::SelBackColor, 0xFFFFFF, true,
            "Selected text is hard to read on its background (contrast 1.0:1, at least 2:1 reads "
            "well)." },
        { "a pale debug colour", &CLogRenderer::DebugColor, 0xEEEEEE, true,
            "Debug lines is hard to read on its background (contrast 1.1:1, at least 2:1 reads "
            "well)." },
        { "the same, while lines keep the text colour", &CLogRenderer::DebugColor, 0xEEEEEE, false,
            nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLogRenderer colors;
        colors.*c.field = c.color;
        colors.ColorLevels = c.levels;
        const QStringList warnings = ContrastWarnings(colors);
        if (c.warning == nullptr) {
            EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'|').toStdString();
            continue;
        }
        // Stops the test here, as front() needs an entry; one changed colour must give one
        // warning.
        ASSERT_EQ(warnings.size(), 1) << warnings.join(u'|').toStdString();
        EXPECT_EQ(warnings.front(), QString::fromLatin1(c.warning));
    }
}

} // namespace
