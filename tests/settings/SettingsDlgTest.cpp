/*
 * Drives the settings dialog as a user would, with clicks and keys, and checks three places that
 * must agree: the controls, the dialog's own renderer with its preview picture, and the stored
 * values. A choice reaches the renderer and preview at once, but the store changes only on Save.
 * One table of colour boxes feeds most of the colour loops, so each box is checked against its
 * field, its stored name and its first-run value. The fixture wipes the store around each test,
 * which is what makes the first-run expectations hold.
 */
#include "settings/SettingsDlg.h"

#include "SettingsStore.h"
#include "settings/ColorCombo.h"
#include "settings/LogCap.h"
#include "settings/SettingsKey.h"
#include "settings/StoredColors.h"
#include "settings/ViewFont.h"
#include "support/OpenedFromWindows.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <gtest/gtest.h>

namespace {

// Ties one colour box to everything that must match it: its object name, the group and label
// around it, its stored value name and its renderer field. A new colour box in the dialog needs a
// row in BOXES, or the loops here pass it by.
struct BoxCase
{
    const char* symbol;
    const char* group;
    const char* label;
    const char* valueName;
    // A pointer to member, so that a loop can read or set the matching field of any renderer with
    // renderer.*c.field.
    COLORREF CLogRenderer::*field;
    // Blue is in the high byte and red in the low one: 0x0000CC is red 204, which the preview
    // shows as QColor(204, 0, 0).
    COLORREF builtIn;
    // True for the text colour and the new text colour, the two ends of FadeGradient. Changing
    // another colour must leave the gradient as it was.
    bool feedsGradient;
};

// In the dialog's layout order.
const BoxCase BOXES[] = {
    { "IDC_TEXT_COLOR", "Text", "Text Color:", "TextColor", &CLogRenderer::TextColor, 0x000000,
        true },
    { "IDC_NEW_TEXT_COLOR", "Text", "New Text Color:", "NewTextColor", &CLogRenderer::NewTextColor,
        0x0000FF, true },
    { "IDC_TEXT_BACK_COLOR", "Text", "Back Ground Color:", "TextBackColor",
        &CLogRenderer::TextBackColor, 0xFFFFFF, false },
    { "IDC_LINE_COLOR", "Line Numbers", "Text Color:", "LineColor", &CLogRenderer::LineColor,
        0xFFFFFF, false },
    { "IDC_LINE_BACK_COLOR", "Line Numbers", "Back Ground Color:", "LineBackColor",
        &CLogRenderer::LineBackColor, 0x888888, false },
    { "IDC_SEL_COLOR", "Selection", "Text Color:", "SelColor", &CLogRenderer::SelColor, 0xFFFFFF,
        false },
    { "IDC_SEL_BACK_COLOR", "Selection", "Back Ground Color:", "SelBackColor",
        &CLogRenderer::SelBackColor, 0x000000, false },
    { "IDC_TAG_COLOR", "Tag Symbol", "Text Color:", "TagColor", &CLogRenderer::TagColor, 0xFF99FF,
        false },
    { "IDC_ERROR_COLOR", "Levels", "Error Color:", "ErrorColor", &CLogRenderer::ErrorColor,
        0x0000CC, false },
    { "IDC_WARNING_COLOR", "Levels", "Warning Color:", "WarningColor", &CLogRenderer::WarningColor,
        0x0066CC, false },
    { "IDC_DEBUG_COLOR", "Levels", "Debug Color:", "DebugColor", &CLogRenderer::DebugColor,
        0x999999, false },
};

// Looks the box up by object name, which is the symbol column of BOXES. The failure message
// carries the symbol, since the same lookup runs for each row.
CColorCombo& Box(dlgSettings& dialog, const char* symbol)
{
    auto* box = dialog.findChild<CColorCombo*>(QLatin1String(symbol));
    EXPECT_NE(box, nullptr) << symbol;
    return *box;
}

QPushButton& Button(dlgSettings& dialog, const char* symbol)
{
    auto* button = dialog.findChild<QPushButton*>(QLatin1String(symbol));
    EXPECT_NE(button, nullptr) << symbol;
    return *button;
}

// Picks a colour the way the user does: open the list, click the item.
void ChooseColor(CColorCombo& box, COLORREF color)
{
    // findData gives -1 for a colour the list does not offer, so the tests can choose only palette
    // colours. A failed ASSERT leaves this helper alone; the calling test runs on.
    const int index = box.findData(QVariant::fromValue(color));
    ASSERT_GE(index, 0);
    box.showPopup();
    QAbstractItemView* list = box.view();
    const QModelIndex item = box.model()->index(index, 0);
    // The click below goes to a point in the viewport, so an item further down the list has to be
    // scrolled into view first.
    list->scrollTo(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
    ASSERT_EQ(box.currentIndex(), index);
}

// Draws the preview into a picture with opaque 32-bit pixels. AreaHolds compares whole pixel
// values with QColor::rgb(), whose alpha is 255, so the format matters.
QImage PreviewPicture(dlgSettings& dialog)
{
    auto* pane = dialog.findChild<CPreviewPane*>(QStringLiteral("IDC_PREVIEW"));
    EXPECT_NE(pane, nullptr);
    return pane->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Tells whether at least one pixel in the area has exactly this colour. Text is looked for this
// way because smoothed glyph edges are blends that match neither the text nor the background. An
// area wholly outside the picture gives false.
bool AreaHolds(const QImage& picture, const QRect& area, QColor color)
{
    const QRect inside = area.intersected(picture.rect());
    // QRect's bottom() and right() are the last row and column inside it, hence <= in both loops.
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (picture.pixel(x, y) == color.rgb())
                return true;
        }
    }
    return false;
}

std::uint32_t Stored(const char* valueName)
{
    // Colours use the low 24 bits, so 0xDEADBEEF cannot be mistaken for a value the tests expect.
    return CSettingsKey::ReadDwordAt(HKEY_CURRENT_USER, SETTINGS_BASE_PATH, valueName, 0xDEADBEEF);
}

class SettingsDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { SettingsStore::Wipe(); }
    void TearDown() override { SettingsStore::Wipe(); }
};

TEST_F(SettingsDialogTest, FirstRunOffersTheBuiltInColoursInTheirGroups)
{
    {
        // The inner scope destroys the dialog before the store is checked, so building it, reading
        // from it and closing it down are all shown to write nothing.
        dlgSettings dialog;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Skimtrail Settings"));
        for (const BoxCase& c : BOXES) {
            SCOPED_TRACE(c.symbol);
            CColorCombo& box = Box(dialog, c.symbol);
            // An index of 0 or more means the built-in colour is itself an item of the palette.
            EXPECT_GE(box.currentIndex(), 0);
            EXPECT_EQ(box.GetCurrentColor(), c.builtIn);
            EXPECT_EQ(dialog.m_renderer.*c.field, c.builtIn);

            auto* group = qobject_cast<QGroupBox*>(box.parentWidget());
            ASSERT_NE(group, nullptr);
            EXPECT_EQ(group->title(), QLatin1String(c.group));
            // "Text Color:" is the label in four of the groups, so the text alone proves little.
            // The label must also be the buddy of this very box.
            bool labelled = false;
            for (const QLabel* label : group->findChildren<QLabel*>())
                labelled |= label->buddy() == &box && label->text() == QLatin1String(c.label);
            EXPECT_TRUE(labelled);
        }
        // The last step is 99 hundredths of the way from black to red: 255 * 99 / 100 = 252.45,
        // cut to 252, which is 0xFC.
        EXPECT_EQ(dialog.m_renderer.FadeGradient[99], 0x0000FCu);
    }
    EXPECT_FALSE(SettingsStore::Created());
}

TEST_F(SettingsDialogTest, KeyboardStartsAtSaveThenCancelThenTheBoxesInLayoutOrder)
{
    dlgSettings dialog;
    dialog.show();
    // Keyboard focus exists only in an active window, so focusWidget() can be relied on only after
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));

    QStringList order { dialog.focusWidget()->objectName() };
    // The starting widget and nine Tab presses make the ten names expected below.
    for (int step = 0; step < 9; ++step) {
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
        order << dialog.focusWidget()->objectName();
    }
    const QStringList expected { QStringLiteral("IDC_SAVE"), QStringLiteral("IDC_SETTINGS_CANCEL"),
        QStringLiteral("IDC_TEXT_COLOR"), QStringLiteral("IDC_NEW_TEXT_COLOR"),
        QStringLiteral("IDC_TEXT_BACK_COLOR"), QStringLiteral("IDC_LINE_COLOR"),
        QStringLiteral("IDC_LINE_BACK_COLOR"), QStringLiteral("IDC_SEL_COLOR"),
        QStringLiteral("IDC_SEL_BACK_COLOR"), QStringLiteral("IDC_TAG_COLOR") };
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(Button(dialog, "IDC_SAVE").isDefault());
}

TEST_F(SettingsDialogTest, FirstRunPreviewLooksLikeALogView)
{
    dlgSettings dialog;
    dialog.show();
    const QImage preview = PreviewPicture(dialog);
    const CLogRenderer& r = dialog.m_renderer;
    ASSERT_GT(r.LineHeight, 0);
    const int lh = r.LineHeight;
    const int cw = r.CharWidth;
    const int gw = r.GutterWidth;
    // row() takes x and width in pixels and counts lines from 0, so the line numbered 000006 is
    // row 5. textCells() takes character columns instead, counted from the right edge of the
    // gutter.
    const auto row = [&](int line, int x, int width) { return QRect(x, line * lh, width, lh); };
    const auto textCells = [&](int line, int column, int columns) {
        return row(line, gw + column * cw, columns * cw);
    };
    const QColor white(255, 255, 255);
    const QColor black(0, 0, 0);

    EXPECT_EQ(preview.pixelColor(0, lh + lh / 2), QColor(136, 136, 136)) << "gutter";
    EXPECT_EQ(preview.pixelColor(gw - 3, 6 * lh + lh / 2), QColor(136, 136, 136)) << "gutter";
    // The gutter's grey stops short of GutterWidth: three pixels before the edge is still grey,
    // the last pixel is already white.
    EXPECT_EQ(preview.pixelColor(gw - 1, lh / 2), white) << "strip between gutter and text";
    EXPECT_EQ(preview.pixelColor(cw, lh / 2), QColor(255, 153, 255)) << "tag marker";
    EXPECT_NE(preview.pixelColor(cw, lh + lh / 2), QColor(255, 153, 255)) << "untagged line";

    EXPECT_TRUE(AreaHolds(preview, textCells(0, 0, 11), black)) << "Tagged Line";
    EXPECT_TRUE(AreaHolds(preview, row(0, 2 * cw, 6 * cw), white)) << "number 000001";
    EXPECT_FALSE(AreaHolds(preview, row(4, 2 * cw, 6 * cw), QColor(255, 0, 0))) << "000005";
    // The number of a new line is drawn in full red, 255, while its text takes the last gradient
    // step, 252. The two checks therefore look for different reds.
    EXPECT_TRUE(AreaHolds(preview, row(5, 2 * cw, 6 * cw), QColor(255, 0, 0))) << "000006";
    EXPECT_TRUE(AreaHolds(preview, textCells(5, 0, 8), QColor(252, 0, 0))) << "New Text";

    // The background is sampled in the top pixel row of the cells, away from the middle of the
    // glyphs. The selection covers columns 2 to 14, which are the 13 columns searched for white
    // text at the end.
    const int cellTop = 3 * lh;
    EXPECT_EQ(preview.pixelColor(gw + cw / 2, cellTop), white) << "'-' before the selection";
    EXPECT_EQ(preview.pixelColor(gw + 2 * cw + cw / 2, cellTop), black) << "'S' selected";
    EXPECT_EQ(preview.pixelColor(gw + 14 * cw + cw / 2, cellTop), black) << "'t' selected";
    EXPECT_EQ(preview.pixelColor(gw + 15 * cw + cw / 2, cellTop), white) << "'-' after it";
    EXPECT_TRUE(AreaHolds(preview, textCells(3, 2, 13), white)) << "white selected text";
}

TEST_F(SettingsDialogTest, ChoosingAColourChangesOnlyItsOwnField)
{
    // None of the built-in colours has this value, so each choice is a real change and a box wired
    // to the wrong field shows up.
    const COLORREF chosen = 0x008080;
    for (const BoxCase& c : BOXES) {
        SCOPED_TRACE(c.symbol);
        // A fresh dialog for each box, so that an earlier choice does not linger in the fields
        // expected to be built-in.
        dlgSettings dialog;
        dialog.show();
        COLORREF before[100];
        // The dialog recalculates the gradient in place, so a copy is needed to compare with
        // afterwards.
        std::copy(std::begin(dialog.m_renderer.FadeGradient),
            std::end(dialog.m_renderer.FadeGradient), before);

        ChooseColor(Box(dialog, c.symbol), chosen);

        for (const BoxCase& other : BOXES) {
            // Both names refer to elements of BOXES, so equal addresses mean the same row. The
            // chosen colour is expected there and the built-in one elsewhere.
            EXPECT_EQ(dialog.m_renderer.*other.field, &other == &c ? chosen : other.builtIn)
                << other.valueName;
        }
        const bool gradientChanged
            = !std::equal(std::begin(before), std::end(before), dialog.m_renderer.FadeGradient);
        EXPECT_EQ(gradientChanged, c.feedsGradient);
    }
    EXPECT_FALSE(SettingsStore::Created());
}

TEST_F(SettingsDialogTest, NewTextFollowsAChangedTextColour)
{
    dlgSettings dialog;
    dialog.show();
    PreviewPicture(dialog);
    ChooseColor(dialog.m_cbTextColor, 0xFF0000);

    const CLogRenderer& r = dialog.m_renderer;
    // 99 hundredths of the way from blue to red.
    EXPECT_EQ(r.FadeGradient[99], MakeColorRef(252, 0, 2));
    const QImage preview = PreviewPicture(dialog);
    const QRect newText(r.GutterWidth, 5 * r.LineHeight, 8 * r.CharWidth, r.LineHeight);
    EXPECT_TRUE(AreaHolds(preview, newText, QColor(252, 0, 2)));
    // The red that comes from fading out of black must be gone, or the picture was drawn with the
    // old gradient.
    EXPECT_FALSE(AreaHolds(preview, newText, QColor(252, 0, 0)));
}

TEST_F(SettingsDialogTest, SaveWritesEveryColourAndEndsWithOne)
{
    dlgSettings dialog;
    dialog.show();
    // Only this one colour is changed, yet Save is expected to store all of them, the untouched
    // ones with their built-in values.
    ChooseColor(dialog.m_cbTagColor, 0x00FF00);
    QTest::mouseClick(&Button(dialog, "IDC_SAVE"), Qt::LeftButton);

    EXPECT_EQ(dialog.result(), 1);
    for (const BoxCase& c : BOXES) {
        const COLORREF expected = c.field == &CLogRenderer::TagColor ? 0x00FF00 : c.builtIn;
        EXPECT_EQ(Stored(c.valueName), expected) << c.valueName;
        // Checks the text in the file as well as the number read back: eight lower-case
        // hexadecimal digits with leading zeros, so 0x00FF00 is stored as dword:0000ff00.
        EXPECT_EQ(SettingsStore::RawValue(
                      QStringLiteral("Software/Orvane/Skimtrail/") + QLatin1String(c.valueName)),
            QStringLiteral("dword:%1").arg(expected, 8, 16, QLatin1Char('0')));
    }
}

TEST_F(SettingsDialogTest, TheMatchColourIsReadLikeTheOthersAndNeverSavedByTheDialog)
{
    // Missing, it is the built-in pale yellow; stored, it is read as the others are.
    CLogRenderer renderer;
    CSettingsKey key;
    key.SetBasePath(SETTINGS_BASE_PATH);
    ReadStoredColors(key, renderer);
    EXPECT_EQ(renderer.MatchBackColor, 0x0099FFFFu);
    // TagColor is written beside it to show that one call of ReadStoredColors picks up both.
    key.WriteDword("", "MatchBackColor", 0x00C0FFC0);
    key.WriteDword("", "TagColor", 0x00000080);
    ReadStoredColors(key, renderer);
    EXPECT_EQ(renderer.MatchBackColor, 0x00C0FFC0u);
    EXPECT_EQ(renderer.TagColor, 0x00000080u);

    // The dialog has no box for it, and its Save leaves the stored value alone.
    dlgSettings dialog;
    dialog.show();
    // The number of boxes must equal the number of entries in STORED_COLORS, so adding one without
    // the other fails here.
    EXPECT_EQ(dialog.findChildren<CColorCombo*>().size(), std::size(STORED_COLORS));
    QTest::mouseClick(&Button(dialog, "IDC_SAVE"), Qt::LeftButton);
    EXPECT_EQ(Stored("MatchBackColor"), 0x00C0FFC0u);
}

TEST_F(SettingsDialogTest, TheLevelSwitchStartsOnAndIsSavedAndReadBack)
{
    dlgSettings dialog;
    dialog.show();
    auto* levels = dialog.findChild<QCheckBox*>(QStringLiteral("IDC_COLOR_LEVELS"));
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels->text(), QStringLiteral("Colour lines by their level"));
    EXPECT_TRUE(levels->isChecked());
    QTest::mouseClick(levels, Qt::LeftButton);
    EXPECT_FALSE(dialog.m_renderer.ColorLevels);
    QTest::mouseClick(&Button(dialog, "IDC_SAVE"), Qt::LeftButton);
    // The switch is stored as a number, with 0 for off.
    EXPECT_EQ(Stored("ColorLevels"), 0u);

    // The stored 0 is read back in two ways, into a bare renderer by ReadStoredColors and by a
    // second dialog into its check box.
    CLogRenderer renderer;
    CSettingsKey key;
    key.SetBasePath(SETTINGS_BASE_PATH);
    ReadStoredColors(key, renderer);
    EXPECT_FALSE(renderer.ColorLevels);
    dlgSettings reopened;
    EXPECT_FALSE(reopened.findChild<QCheckBox*>(QStringLiteral("IDC_COLOR_LEVELS"))->isChecked());
}

TEST_F(SettingsDialogTest, ThePreviewShowsAnErrorLineInTheChosenErrorColour)
{
    dlgSettings dialog;
    dialog.show();
    PreviewPicture(dialog);
    const CLogRenderer& r = dialog.m_renderer;
    // The first five columns of row 6, the preview's error line.
    const QRect errorLine(r.GutterWidth, 6 * r.LineHeight, 5 * r.CharWidth, r.LineHeight);
    EXPECT_TRUE(AreaHolds(PreviewPicture(dialog), errorLine, QColor(204, 0, 0)));

    ChooseColor(dialog.m_errorColorBox, 0x008080);
    // 0x008080 has red and green at 128 and blue at 0, hence QColor(128, 128, 0).
    EXPECT_TRUE(AreaHolds(PreviewPicture(dialog), errorLine, QColor(128, 128, 0)));
    // With the switch off the error line falls back to the ordinary text colour, here black,
    // though the chosen error colour stays in its box.
    QTest::mouseClick(&dialog.m_chkColorLevels, Qt::LeftButton);
    const QImage plain = PreviewPicture(dialog);
    EXPECT_FALSE(AreaHolds(plain, errorLine, QColor(128, 128, 0)));
    EXPECT_TRUE(AreaHolds(plain, errorLine, QColor(0, 0, 0)));
}

TEST_F(SettingsDialogTest, AWarningNamesEachTextTooCloseToItsBackgroundAndGoesWhenMended)
{
    dlgSettings dialog;
    // The label's isVisible() means something only while the dialog is shown.
    dialog.show();
    auto* warning = dialog.findChild<QLabel*>(QStringLiteral("IDC_CONTRAST_WARNING"));
    ASSERT_NE(warning, nullptr);
    EXPECT_FALSE(warning->isVisible()) << "the first run's colours all read";

    // Black becomes the background of text that is itself black, so the pair has no contrast at
    // all.
    ChooseColor(dialog.m_cbTextBackColor, 0x000000);
    EXPECT_TRUE(warning->isVisible());
    EXPECT_TRUE(warning->text().startsWith(QStringLiteral("Text is hard to read")))
        << warning->text().toStdString();
    // The same grey as the built-in background of the line numbers, which makes a second
    // unreadable pair.
    ChooseColor(dialog.m_cbLineColor, 0x888888);
    // A single line break means two lines of text, one for the text and one for the line numbers.
    EXPECT_EQ(warning->text().count(u'\n'), 1) << "one line for each pair";
    EXPECT_TRUE(warning->text().contains(QStringLiteral("Line numbers")));

    // Both colours go back to their built-in values, and the warning must hide again without a
    // Save.
    ChooseColor(dialog.m_cbTextBackColor, 0xFFFFFF);
    ChooseColor(dialog.m_cbLineColor, 0xFFFFFF);
    EXPECT_FALSE(warning->isVisible());
}

TEST_F(SettingsDialogTest, ResetToDefaultsShowsTheFirstRunChoicesAndWritesOnlyOnSave)
{
    // Cap, font, tab width, colours and level switch are all stored with values other than the
    // defaults, so a control that the reset misses is noticed.
    SettingsStore::PlantValue(QStringLiteral("MaxLogMiB"), QStringLiteral("64"));
    WriteChosenFont({ QStringLiteral("Noto Mono"), 20, 4 });
    {
        CSettingsKey key;
        key.SetBasePath(SETTINGS_BASE_PATH);
        CLogRenderer stored;
        for (const BoxCase& c : BOXES)
            stored.*c.field = 0x008080;
        stored.ColorLevels = false;
        WriteStoredColors(key, stored);
    }
    // Taken once everything is planted. The same bytes after the click show that neither opening
    // the dialog nor resetting it wrote to the file.
    const QByteArray before = SettingsStore::ReadRaw();
    dlgSettings dialog;
    dialog.show();
    // Makes sure the dialog really started from the stored values; otherwise the checks after the
    // reset would pass without a reset.
    ASSERT_EQ(dialog.m_cbTagColor.GetCurrentColor(), 0x008080u);
    QTest::mouseClick(&Button(dialog, "IDC_RESET_DEFAULTS"), Qt::LeftButton);

    for (const BoxCase& c : BOXES) {
        SCOPED_TRACE(c.symbol);
        EXPECT_EQ(Box(dialog, c.symbol).GetCurrentColor(), c.builtIn);
        EXPECT_EQ(dialog.m_renderer.*c.field, c.builtIn);
    }
    EXPECT_EQ(dialog.m_renderer.FadeGradient[99], 0x0000FCu);
    EXPECT_TRUE(dialog.m_chkColorLevels.isChecked());
    EXPECT_EQ(dialog.m_spinMaxLogMiB.value(), static_cast<int>(MOST_LOG_MIB));
    EXPECT_EQ(dialog.m_fontSizeBox.value(), DefaultViewFont().PixelSize);
    EXPECT_EQ(dialog.m_tabWidthBox.currentData().toInt(), 8);
    EXPECT_EQ(dialog.m_renderer.FontInUse().PixelSize, DefaultViewFont().PixelSize);
    EXPECT_EQ(SettingsStore::ReadRaw(), before) << "nothing is written before Save";

    QTest::mouseClick(&Button(dialog, "IDC_SAVE"), Qt::LeftButton);
    EXPECT_EQ(Stored("TagColor"), 0xFF99FFu);
    EXPECT_EQ(ReadMaxLogMiB(), MOST_LOG_MIB);
    EXPECT_EQ(ReadChosenFont().PixelSize, DefaultViewFont().PixelSize);
    EXPECT_EQ(ReadChosenFont().TabSize, 8);
}

TEST_F(SettingsDialogTest, TheFontOffersFixedPitchFamiliesAndTheZoomedSizeAndSavesThem)
{
    WriteChosenFont({ QStringLiteral("courier new"), 14, 8 });
    // The zoom is added to the stored size, so the dialog must offer 14 + 2 = 16.
    CViewFont::Instance().ZoomBy(2);
    dlgSettings dialog;
    dialog.show();
    ASSERT_GT(dialog.m_fontFamilyBox.count(), 0);
    for (int index = 0; index < dialog.m_fontFamilyBox.count(); ++index) {
        const QString family = dialog.m_fontFamilyBox.itemText(index);
        EXPECT_TRUE(QFontDatabase::isFixedPitch(family)) << family.toStdString();
    }
    // The size the logs are drawn at now, zoom and all.
    EXPECT_EQ(dialog.m_fontSizeBox.value(), 16);
    EXPECT_EQ(dialog.m_renderer.FontInUse().PixelSize, 16);

    // Created after the zoom, so that the count starts at zero for what the dialog does.
    const QSignalSpy told(&CViewFont::Instance(), &CViewFont::FontChanged);
    const int before = dialog.m_renderer.LineHeight;
    dialog.m_fontSizeBox.setValue(24);
    EXPECT_GT(dialog.m_renderer.LineHeight, before) << "the preview follows at once";
    dialog.m_tabWidthBox.setCurrentIndex(dialog.m_tabWidthBox.findData(4));
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the test emits it to stand for that choice.
    Q_EMIT dialog.m_tabWidthBox.activated(dialog.m_tabWidthBox.currentIndex());
    EXPECT_EQ(dialog.m_renderer.TabSize, 4);
    EXPECT_EQ(told.count(), 0) << "the logs change only on Save";

    QTest::mouseClick(&Button(dialog, "IDC_SAVE"), Qt::LeftButton);
    // Size and tab width both changed, yet open logs are told once for the whole Save.
    EXPECT_EQ(told.count(), 1);
    const SDisplayFont saved = ReadChosenFont();
    // The stored name was in lower case; what is saved is the family name as the box shows it.
    EXPECT_EQ(saved.Family, dialog.m_fontFamilyBox.currentText());
    EXPECT_EQ(saved.PixelSize, 24);
    EXPECT_EQ(saved.TabSize, 4);
    // The size is 24 and not 26: the earlier zoom of 2 is not added on top of the saved size.
    EXPECT_EQ(CViewFont::Instance().Current().PixelSize, 24) << "the choice replaced the zoom";
}

TEST_F(SettingsDialogTest, EnterInTheModalRunSaves)
{
    dlgSettings dialog;
    // exec() does not return until the dialog ends, so the key press is queued beforehand and
    // delivered once the event loop runs. It goes to whichever widget has the focus at the start.
    QTimer::singleShot(
        0, &dialog, [&dialog] { QTest::keyClick(dialog.focusWidget(), Qt::Key_Return); });
    EXPECT_EQ(dialog.exec(), 1);
    EXPECT_EQ(Stored("TagColor"), 0xFF99FFu);
}

TEST_F(SettingsDialogTest, LeavingWithoutSaveWritesNothing)
{
    struct Case
    {
        const char* how;
        // One way of leaving the dialog. The expected result goes with it, since the Cancel button
        // ends with 0 while Escape and the close box end with IDCANCEL.
        std::function<void(dlgSettings&)> leave;
        int result;
    };
    const Case cases[] = {
        { "Cancel button",
            [](dlgSettings& d) {
                QTest::mouseClick(&Button(d, "IDC_SETTINGS_CANCEL"), Qt::LeftButton);
            },
            0 },
        { "Escape key", [](dlgSettings& d) { QTest::keyClick(&d, Qt::Key_Escape); },
            dlgSettings::IDCANCEL },
        { "close box", [](dlgSettings& d) { d.close(); }, dlgSettings::IDCANCEL },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        dlgSettings dialog;
        dialog.show();
        // Two colours are changed first, so that there is something unsaved to throw away.
        ChooseColor(dialog.m_cbTextColor, 0x0000FF);
        ChooseColor(dialog.m_cbSelBackColor, 0x00FFFF);
        c.leave(dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), c.result);
        // Checked in each round, which also shows that the next case starts from an empty store.
        EXPECT_FALSE(SettingsStore::Created());
    }
}

TEST_F(SettingsDialogTest, StoredColourOutsideThePaletteIsShownUnselectedAndSavedBack)
{
    CSettingsKey key;
    key.SetBasePath(SETTINGS_BASE_PATH);
    // Not a palette colour, while the line colour below is one. The first leaves its box with no
    // selection, the second is selected as usual.
    key.WriteDword("", "TextBackColor", 0x00123456);
    key.WriteDword("", "LineColor", 0x00FF0000);

    dlgSettings dialog;
    dialog.show();
    EXPECT_EQ(dialog.m_cbTextBackColor.currentIndex(), -1);
    EXPECT_EQ(dialog.m_renderer.TextBackColor, 0x00123456u);
    EXPECT_EQ(dialog.m_cbLineColor.GetCurrentColor(), 0x00FF0000u);
    const QImage preview = PreviewPicture(dialog);
    // The bottom right corner shows plain text background. 0x00123456 has red 0x56, green 0x34 and
    // blue 0x12, the reverse of the order in which it is written.
    EXPECT_EQ(
        preview.pixelColor(preview.width() - 1, preview.height() - 1), QColor(0x56, 0x34, 0x12));

    QTest::mouseClick(&Button(dialog, "IDC_SAVE"), Qt::LeftButton);
    // Save has to take the colour from the renderer's value, as a box without a selection has none
    // to give; otherwise an unlisted colour would be lost.
    EXPECT_EQ(Stored("TextBackColor"), 0x00123456u);
    EXPECT_EQ(Stored("LineColor"), 0x00FF0000u);
}

// The log view opens the dialog without a parent; it still belongs to the window the user was
// in, so that the window manager keeps it above that window, which does not own it.
TEST_F(SettingsDialogTest, DialogWithoutParentStaysAboveTheWindowItWasOpenedFrom)
{
    OpenedFromWindows windows;
    ASSERT_TRUE(windows.Show());
    QWidget& ownWindow = windows.Own;
    const QWidget& mainWindow = windows.User;

    dlgSettings parentless;
    dlgSettings parented(&ownWindow);
    const struct
    {
        const char* Name;
        dlgSettings& Dialog;
        const QWidget& Above;
    } cases[] = { { "no parent", parentless, mainWindow }, { "a parent", parented, ownWindow } };
    for (const auto& c : cases) {
        // The timer fires inside exec(), when the dialog is on screen and has a window handle to
        // ask. Capturing c by reference works because exec() returns before the loop moves on.
        QTimer::singleShot(0, &c.Dialog, [&c] {
            EXPECT_NE(c.Dialog.windowHandle(), nullptr) << c.Name;
            if (c.Dialog.windowHandle() != nullptr) {
                EXPECT_EQ(c.Dialog.windowHandle()->transientParent(), c.Above.windowHandle())
                    << c.Name;
            }
            // Ends exec(); without it the test would wait forever.
            c.Dialog.reject();
        });
        c.Dialog.exec();
    }
    // The link to the user's window is only a transient one between window handles; the dialog
    // gains no QObject parent that would delete it.
    EXPECT_EQ(parentless.parent(), nullptr);
}

} // namespace
