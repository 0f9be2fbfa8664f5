/*
 * Checks the 231 palette colours and the combo box that lists them: their order, texts, selection,
 * painting and popup. The expected palette is built by rule, and short tables pin single entries
 * by index. A COLORREF keeps red in its low byte and blue in its high one, the reverse of QRgb, so
 * 0xFF0000 is blue here and the painting tests compare it with qRgb(0, 0, 255). Those tests draw
 * into an image and read single pixels back.
 */
#include "settings/ColorCombo.h"

#include <QAbstractItemView>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTest>

#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <vector>

namespace {

// Reads the colours from the item data, not from the texts, so order and text can be checked
// apart.
std::vector<COLORREF> ItemColors(const CColorCombo& combo)
{
    std::vector<COLORREF> colors;
    for (int i = 0; i < combo.count(); ++i)
        colors.push_back(combo.itemData(i).toUInt());
    return colors;
}

TEST(PaletteTest, FollowsTheCubeOrderThenTheExtras)
{
    const int levels[] = { 0xFF, 0xCC, 0x99, 0x66, 0x33, 0x00 };
    std::vector<COLORREF> expected;
    // The cube comes in two halves of 108, reds FF, CC, 99 and then 66, 33, 00. Within a half blue
    // changes slowest and green fastest. Entry 120 is 108 + 12: blue FF, the third red of the
    // second half, 00, and green FF, which makes 0xFFFF00.
    for (int half = 0; half < 2; ++half)
        for (const int blue : levels)
            for (int red = 3 * half; red < 3 * half + 3; ++red)
                for (const int green : levels)
                    expected.push_back(MakeColorRef(levels[red], green, blue));
    // Fifteen extras follow the 216 of the cube; the last is a second black.
    expected.insert(expected.end(),
        { 0x222222, 0x444444, 0x555555, 0x777777, 0x888888, 0xAAAAAA, 0xBBBBBB, 0xDDDDDD, 0xEEEEEE,
            0xC0C0C0, 0x800000, 0x800080, 0x008000, 0x008080, 0x000000 });

    EXPECT_EQ(
        std::vector<COLORREF>(std::begin(g_paletteColors), std::end(g_paletteColors)), expected);
}

TEST(PaletteTest, NamedEntriesAndTheTwoBlacks)
{
    struct Case
    {
        int index;
        COLORREF color;
    };
    // 215 and 216 are the seam between cube and extras, 230 is the last entry.
    const Case cases[] = { { 0, 0xFFFFFF }, { 1, 0xFFCCFF }, { 5, 0xFF00FF }, { 6, 0xFFFFCC },
        { 17, 0xFF0099 }, { 18, 0xCCFFFF }, { 107, 0x000099 }, { 108, 0xFFFF66 }, { 120, 0xFFFF00 },
        { 215, 0x000000 }, { 216, 0x222222 }, { 230, 0x000000 } };
    for (const Case& c : cases)
        EXPECT_EQ(g_paletteColors[c.index], c.color) << "entry " << c.index;

    // Black stands at 215 and at 230; every other colour may occur once only.
    std::multiset<COLORREF> all(std::begin(g_paletteColors), std::end(g_paletteColors));
    for (const COLORREF color : g_paletteColors)
        EXPECT_EQ(all.count(color), color == 0 ? 2u : 1u) << std::hex << color;
}

TEST(ColorComboTest, UnsortedListKeepsPaletteOrderWithHexTexts)
{
    CColorCombo combo;
    EXPECT_TRUE(combo.FillPalette());

    EXPECT_EQ(ItemColors(combo),
        std::vector<COLORREF>(std::begin(g_paletteColors), std::end(g_paletteColors)));
    struct Case
    {
        int index;
        const char* text;
    };
    // The text is the COLORREF value in hex, so pure red at 95 reads 0000FF and not FF0000.
    for (const Case& c : { Case { 0, "FFFFFF" }, Case { 95, "0000FF" }, Case { 125, "FF0000" },
             Case { 120, "FFFF00" }, Case { 228, "008000" } })
        EXPECT_EQ(combo.itemText(c.index), QLatin1String(c.text)) << c.index;
    // QComboBox selects the first item added to an empty box, so filling has to leave the box
    // without a choice.
    EXPECT_EQ(combo.currentIndex(), -1);
}

TEST(ColorComboTest, SortedListStandsInAscendingOrderOfText)
{
    CColorCombo combo;
    combo.setSorted(true);
    combo.FillPalette();

    std::vector<COLORREF> expected(std::begin(g_paletteColors), std::end(g_paletteColors));
    // Numeric order equals text order because each text has six zero-padded digits in one letter
    // case.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ItemColors(combo), expected);
    for (int i = 0; i < combo.count(); ++i) {
        EXPECT_EQ(combo.itemText(i),
            QStringLiteral("%1")
                .arg(combo.itemData(i).toUInt(), 6, 16, QLatin1Char('0'))
                .toUpper());
    }
    EXPECT_EQ(combo.itemText(0), QLatin1String("000000"));
    EXPECT_EQ(combo.itemText(1), QLatin1String("000000"));
}

TEST(ColorComboTest, SelectColorTakesTheFirstMatchInListOrder)
{
    struct Case
    {
        bool sorted;
        COLORREF color;
        int index;
    };
    // Unsorted, black is found at 215 and not at 230; sorted, the two blacks lead the list and 0
    // wins. White then comes last, at 230.
    const Case cases[] = {
        { false, 0x000000, 215 },
        { true, 0x000000, 0 },
        { false, 0xFF99FF, 2 },
        { false, 0x888888, 220 },
        { true, 0xFFFFFF, 230 },
    };
    for (const Case& c : cases) {
        CColorCombo combo;
        combo.setSorted(c.sorted);
        combo.FillPalette();
        EXPECT_TRUE(combo.SelectColor(c.color));
        EXPECT_EQ(combo.currentIndex(), c.index) << std::hex << c.color;
        EXPECT_EQ(combo.GetCurrentColor(), c.color);
    }
}

TEST(ColorComboTest, SelectColorOutsideThePaletteChangesNothing)
{
    // The first two are plain colours the palette lacks. The others have the low 24 bits of black
    // or white with a high byte set, so a comparison that dropped that byte would wrongly find
    // them.
    const COLORREF misses[] = { 0x010203, 0x00123456, 0xFF000000, 0x01FFFFFF, 0xFFFFFFFF };
    for (const COLORREF miss : misses) {
        CColorCombo fresh;
        fresh.FillPalette();
        EXPECT_FALSE(fresh.SelectColor(miss)) << std::hex << miss;
        EXPECT_EQ(fresh.currentIndex(), -1);

        CColorCombo chosen;
        chosen.FillPalette();
        // With a choice already made, a miss must keep it rather than clear it.
        chosen.SelectColor(0x0000FF);
        EXPECT_FALSE(chosen.SelectColor(miss));
        EXPECT_EQ(chosen.GetCurrentColor(), 0x0000FFu);
    }
}

// The pixel at (x, y) of a picture that started out in a colour no swatch uses.
class SwatchPicture
{
public:
    // Tells a pixel nobody painted from one painted black.
    static constexpr QRgb UNTOUCHED = qRgb(1, 2, 3);

    explicit SwatchPicture(QSize size)
        : m_image(size, QImage::Format_RGB32)
    {
        // A new QImage has undefined contents, so the fill must come before any painting.
        m_image.fill(UNTOUCHED);
    }
    QImage& Image() { return m_image; }
    QRgb At(int x, int y) const { return m_image.pixel(x, y); }

private:
    QImage m_image;
};

TEST(ColorComboTest, ListItemIsAFramedSwatchInsideTwoPixels)
{
    CColorCombo combo;
    combo.FillPalette();
    const int blue = combo.findData(QVariant::fromValue<COLORREF>(0xFF0000));
    ASSERT_GE(blue, 0);
    combo.setCurrentIndex(blue);

    SwatchPicture picture(QSize(30, 20));
    {
        // The painter has a block of its own, so painting has ended before the pixels are read.
        QPainter painter(&picture.Image());
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 30, 20);
        // Selected and focused on purpose: neither state may colour the margin or the swatch.
        option.state = QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_Enabled;
        combo.view()->itemDelegate()->paint(&painter, option, combo.model()->index(blue, 0));
    }

    const QRgb swatch = qRgb(0, 0, 255);
    const QRgb black = qRgb(0, 0, 0);
    const int midX = 15;
    for (int y = 0; y < 20; ++y) {
        // Of the 20 rows, 0 and 1 stay untouched, 2 and 18 are the frame, 3 to 17 the swatch, and
        // 19 is untouched again.
        const QRgb expected = (y < 2 || y > 18) ? SwatchPicture::UNTOUCHED
            : (y == 2 || y == 18)               ? black
                                                : swatch;
        EXPECT_EQ(picture.At(midX, y), expected) << "row " << y;
    }
    const int midY = 10;
    for (int x = 0; x < 30; ++x) {
        const QRgb expected = (x < 2 || x > 28) ? SwatchPicture::UNTOUCHED
            : (x == 2 || x == 28)               ? black
                                                : swatch;
        EXPECT_EQ(picture.At(x, midY), expected) << "column " << x;
    }
}

TEST(ColorComboTest, ClosedBoxShowsTheSelectedSwatchOnly)
{
    CColorCombo combo;
    combo.FillPalette();
    combo.resize(160, combo.sizeHint().height());
    // Green has the same value in COLORREF and in the RGB part of QRgb.
    combo.SelectColor(0x00FF00);

    const QImage shown = combo.grab().toImage();
    const int midY = shown.height() / 2;
    int green = 0;
    for (int x = 0; x < shown.width(); ++x)
        green += shown.pixel(x, midY) == qRgb(0, 255, 0) ? 1 : 0;
    // Half the width leaves room for the frame and the arrow of the style in use.
    EXPECT_GT(green, shown.width() / 2) << "the swatch fills most of the row, no text on it";
}

// 231 swatches do not fit on a screen: the list shows a window of them with a scroll bar that
// reaches the last one, whichever colour is chosen when it opens.
TEST(ColorComboTest, OpenListIsAShortListWithAScrollBar)
{
    // The first entry, then two far down: 0x888888 is at 220, and black selects 215, not the last
    // entry.
    for (const COLORREF chosen : { 0xFFFFFFu, 0x888888u, 0x000000u }) {
        QWidget window;
        auto* combo = new CColorCombo(&window);
        combo->FillPalette();
        combo->SelectColor(chosen);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        combo->showPopup();
        QAbstractItemView* list = combo->view();
        ASSERT_TRUE(list->isVisible());
        const int rowHeight = list->sizeHintForRow(0);
        // Two rows more than the visible items are allowed for the popup's own frame and margins.
        EXPECT_LE(list->window()->height(), (combo->maxVisibleItems() + 2) * rowHeight)
            << std::hex << chosen;
        QScrollBar* bar = list->verticalScrollBar();
        EXPECT_TRUE(bar->isVisible()) << std::hex << chosen;
        bar->setValue(bar->maximum());
        const QModelIndex last = combo->model()->index(combo->count() - 1, 0);
        // Checked after scrolling to the end: the whole last row has to lie inside the viewport.
        EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(last)))
            << std::hex << chosen;
        combo->hidePopup();
    }
}

} // namespace
