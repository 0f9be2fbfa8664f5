/*
 * These tests check which font settings count as valid when read from the settings file, and how a
 * passing zoom lies on top of the chosen font. Contents are planted as raw text or through
 * WriteChosenFont, then read back through ReadChosenFont and the shared CViewFont instance. A zoom
 * changes only the size shown, and goes away on a reset or a new choice.
 */
#include "settings/ViewFont.h"

#include "SettingsStore.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class ViewFontTest : public ::testing::Test
{
protected:
    void SetUp() override { SettingsStore::Wipe(); }
    void TearDown() override { SettingsStore::Wipe(); }
};

TEST_F(ViewFontTest, EachStoredValueOutsideWhatCanBeChosenReadsAsTheDefault)
{
    const SDisplayFont defaults = DefaultViewFont();
    // The cases below compare with DefaultViewFont() itself, so this line alone pins what the
    // defaults are.
    EXPECT_EQ(defaults, (SDisplayFont { QStringLiteral("courier new"), 14, 8 }));
    // A bad size is replaced by the default, not pulled to the nearest limit: 49 reads as 14.
    const struct
    {
        const char* name;
        const char* file;
        SDisplayFont font;
    } cases[] = {
        { "nothing stored", "", defaults },
        { "all three", "FontFamily=Noto Mono\nFontPixelSize=20\nTabWidth=4\n",
            { QStringLiteral("Noto Mono"), 20, 4 } },
        { "a tab width of neither 4 nor 8", "TabWidth=5\n", defaults },
        { "a size too small", "FontPixelSize=5\n", defaults },
        { "a size too large", "FontPixelSize=49\n", defaults },
        { "a size that is no number", "FontPixelSize=big\n", defaults },
        { "a blank family", "FontFamily=\"  \"\n", defaults },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsStore::WriteRaw(c.file);
        EXPECT_EQ(ReadChosenFont(), c.font);
        // The shared instance has to follow the file although nothing tells it that the contents
        // changed.
        EXPECT_EQ(CViewFont::Instance().Current(), c.font) << "without a zoom";
    }
}

TEST_F(ViewFontTest, AZoomStaysWithinTheSizesAFontMayHaveAndAChoiceReplacesIt)
{
    CViewFont& font = CViewFont::Instance();
    const QSignalSpy changed(&font, &CViewFont::FontChanged);
    // The last field is how many FontChanged signals the zoom may send. From 46, a zoom of 5 would
    // give 51 and stops at MOST_FONT_PIXELS; a zoom that leaves the size alone sends none.
    const struct
    {
        const char* name;
        int chosen;
        int zoom;
        int shown;
        qsizetype told;
    } cases[] = {
        { "larger", 14, 3, 17, 1 },
        { "smaller", 14, -2, 12, 1 },
        { "no larger than the largest", 46, 5, MOST_FONT_PIXELS, 1 },
        { "no smaller than the smallest", 8, -10, LEAST_FONT_PIXELS, 1 },
        { "already at the largest: nothing changes", MOST_FONT_PIXELS, 1, MOST_FONT_PIXELS, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteChosenFont({ QStringLiteral("Noto Mono"), c.chosen, 4 });
        // Counted after the choice is written, so a signal sent for the choice is not taken for
        // one of the zoom.
        const qsizetype before = changed.count();
        font.ZoomBy(c.zoom);
        EXPECT_EQ(font.Current(), (SDisplayFont { QStringLiteral("Noto Mono"), c.shown, 4 }));
        EXPECT_EQ(changed.count(), before + c.told);
        // Another zoom back goes from the size shown, not from beyond the end.
        font.ResetZoom();
        EXPECT_EQ(font.Current().PixelSize, c.chosen);
    }

    WriteChosenFont({ QStringLiteral("Noto Mono"), 14, 4 });
    font.ZoomBy(4);
    // The zoom had brought 14 to 18. The new choice shows as 16, not as 16 plus the old 4.
    WriteChosenFont({ QStringLiteral("Noto Mono"), 16, 4 });
    EXPECT_EQ(font.Current().PixelSize, 16);
}

TEST_F(ViewFontTest, WheelTurnsAddUpToNotchesOfAPixel)
{
    CViewFont& font = CViewFont::Instance();
    const int chosen = DefaultViewFont().PixelSize;
    // A notch is 120 units and worth one pixel; what is left over carries into the next turn, so
    // the order matters. 30 and 90 make one notch, 240 makes two more. Then -60 is only half a
    // notch and changes nothing, but with -180 it makes -240, two pixels back from 3 to 1.
    const struct
    {
        const char* name;
        int angle;
        int shown;
    } turns[] = {
        { "a quarter notch", 30, chosen },
        { "three quarters more", 90, chosen + 1 },
        { "two notches", 240, chosen + 3 },
        { "a half notch back", -60, chosen + 3 },
        { "a notch and a half back", -180, chosen + 1 },
    };
    for (const auto& turn : turns) {
        SCOPED_TRACE(turn.name);
        font.ZoomByWheel(turn.angle);
        EXPECT_EQ(font.Current().PixelSize, turn.shown);
    }
}

} // namespace
