#include "settings/ColorCombo.h"

#include <QAbstractItemView>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <ranges>

// Every blue, red, green combination of the levels FF, CC, 99, 66, 33, 00: first with the three
// light red levels, then with the three dark ones; blue varies slowest, green fastest. Black is
// both the cube's last entry and the extras' last.
const COLORREF g_paletteColors[231] = {
    0xFFFFFF,
    0xFFCCFF,
    0xFF99FF,
    0xFF66FF,
    0xFF33FF,
    0xFF00FF,
    0xFFFFCC,
    0xFFCCCC,
    0xFF99CC,
    0xFF66CC,
    0xFF33CC,
    0xFF00CC,
    0xFFFF99,
    0xFFCC99,
    0xFF9999,
    0xFF6699,
    0xFF3399,
    0xFF0099,
    0xCCFFFF,
    0xCCCCFF,
    0xCC99FF,
    0xCC66FF,
    0xCC33FF,
    0xCC00FF,
    0xCCFFCC,
    0xCCCCCC,
    0xCC99CC,
    0xCC66CC,
    0xCC33CC,
    0xCC00CC,
    0xCCFF99,
    0xCCCC99,
    0xCC9999,
    0xCC6699,
    0xCC3399,
    0xCC0099,
    0x99FFFF,
    0x99CCFF,
    0x9999FF,
    0x9966FF,
    0x9933FF,
    0x9900FF,
    0x99FFCC,
    0x99CCCC,
    0x9999CC,
    0x9966CC,
    0x9933CC,
    0x9900CC,
    0x99FF99,
    0x99CC99,
    0x999999,
    0x996699,
    0x993399,
    0x990099,
    0x66FFFF,
    0x66CCFF,
    0x6699FF,
    0x6666FF,
    0x6633FF,
    0x6600FF,
    0x66FFCC,
    0x66CCCC,
    0x6699CC,
    0x6666CC,
    0x6633CC,
    0x6600CC,
    0x66FF99,
    0x66CC99,
    0x669999,
    0x666699,
    0x663399,
    0x660099,
    0x33FFFF,
    0x33CCFF,
    0x3399FF,
    0x3366FF,
    0x3333FF,
    0x3300FF,
    0x33FFCC,
    0x33CCCC,
    0x3399CC,
    0x3366CC,
    0x3333CC,
    0x3300CC,
    0x33FF99,
    0x33CC99,
    0x339999,
    0x336699,
    0x333399,
    0x330099,
    0x00FFFF,
    0x00CCFF,
    0x0099FF,
    0x0066FF,
    0x0033FF,
    0x0000FF,
    0x00FFCC,
    0x00CCCC,
    0x0099CC,
    0x0066CC,
    0x0033CC,
    0x0000CC,
    0x00FF99,
    0x00CC99,
    0x009999,
    0x006699,
    0x003399,
    0x000099,
    0xFFFF66,
    0xFFCC66,
    0xFF9966,
    0xFF6666,
    0xFF3366,
    0xFF0066,
    0xFFFF33,
    0xFFCC33,
    0xFF9933,
    0xFF6633,
    0xFF3333,
    0xFF0033,
    0xFFFF00,
    0xFFCC00,
    0xFF9900,
    0xFF6600,
    0xFF3300,
    0xFF0000,
    0xCCFF66,
    0xCCCC66,
    0xCC9966,
    0xCC6666,
    0xCC3366,
    0xCC0066,
    0xCCFF33,
    0xCCCC33,
    0xCC9933,
    0xCC6633,
    0xCC3333,
    0xCC0033,
    0xCCFF00,
    0xCCCC00,
    0xCC9900,
    0xCC6600,
    0xCC3300,
    0xCC0000,
    0x99FF66,
    0x99CC66,
    0x999966,
    0x996666,
    0x993366,
    0x990066,
    0x99FF33,
    0x99CC33,
    0x999933,
    0x996633,
    0x993333,
    0x990033,
    0x99FF00,
    0x99CC00,
    0x999900,
    0x996600,
    0x993300,
    0x990000,
    0x66FF66,
    0x66CC66,
    0x669966,
    0x666666,
    0x663366,
    0x660066,
    0x66FF33,
    0x66CC33,
    0x669933,
    0x666633,
    0x663333,
    0x660033,
    0x66FF00,
    0x66CC00,
    0x669900,
    0x666600,
    0x663300,
    0x660000,
    0x33FF66,
    0x33CC66,
    0x339966,
    0x336666,
    0x333366,
    0x330066,
    0x33FF33,
    0x33CC33,
    0x339933,
    0x336633,
    0x333333,
    0x330033,
    0x33FF00,
    0x33CC00,
    0x339900,
    0x336600,
    0x333300,
    0x330000,
    0x00FF66,
    0x00CC66,
    0x009966,
    0x006666,
    0x003366,
    0x000066,
    0x00FF33,
    0x00CC33,
    0x009933,
    0x006633,
    0x003333,
    0x000033,
    0x00FF00,
    0x00CC00,
    0x009900,
    0x006600,
    0x003300,
    0x000000,
    0x222222,
    0x444444,
    0x555555,
    0x777777,
    0x888888,
    0xAAAAAA,
    0xBBBBBB,
    0xDDDDDD,
    0xEEEEEE,
    0xC0C0C0,
    0x800000,
    0x800080,
    0x008000,
    0x008080,
    0x000000,
};

namespace {

constexpr int SWATCH_INSET = 2;

// Draws the items of the open list as swatches, whatever their state.
class CColorSwatchDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override
    {
        DrawColorSwatch(*painter, option.rect, index.data(Qt::UserRole).toUInt());
    }
};

} // namespace

void DrawColorSwatch(QPainter& painter, const QRect& itemRect, COLORREF color)
{
    // The edges as a window system gives them: right and bottom lie just outside the item.
    const int left = itemRect.left() + SWATCH_INSET;
    const int top = itemRect.top() + SWATCH_INSET;
    const int right = itemRect.left() + itemRect.width() - SWATCH_INSET;
    const int bottom = itemRect.top() + itemRect.height() - SWATCH_INSET;
    if (right <= left || bottom <= top)
        return;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(left, top, right - left, bottom - top), ToQColor(color));
    // The frame runs through all four corners, so it takes in the right and bottom edges
    // that the fill leaves out.
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(left, top, right - left, bottom - top));
    painter.restore();
}

CColorCombo::CColorCombo(QWidget* parent)
    : QComboBox(parent)
{
    setItemDelegate(new CColorSwatchDelegate(this));
    // A short list with a scroll bar, not a menu of all 231 swatches as tall as the screen.
    setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    // The list was made while the style still asked for a menu-like popup, which turns its
    // scroll bar off; the style sheet does not turn it back on.
    view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void CColorCombo::setSorted(bool sorted)
{
    m_bSorted = sorted;
}

bool CColorCombo::isSorted() const
{
    return m_bSorted;
}

bool CColorCombo::FillPalette()
{
    // A combo box selects the first item put into it; a freshly filled colour box stays
    // without a selection until a colour is chosen.
    const bool hadSelection = currentIndex() >= 0;
    for (const COLORREF color : g_paletteColors) {
        const QString text = QStringLiteral("%1").arg(color, 6, 16, QLatin1Char('0')).toUpper();
        insertItem(InsertionIndex(text), text, QVariant::fromValue(color));
    }
    if (!hadSelection)
        setCurrentIndex(-1);
    return true;
}

int CColorCombo::InsertionIndex(const QString& text) const
{
    if (!m_bSorted)
        return count();
    // After any equal texts, so that items of the same text keep the order they came in.
    const auto indexes = std::views::iota(0, count());
    return *std::ranges::partition_point(indexes, [&](int index) {
        return QString::compare(itemText(index), text, Qt::CaseInsensitive) <= 0;
    });
}

bool CColorCombo::SelectColor(COLORREF color)
{
    const int index = findData(QVariant::fromValue(color));
    if (index < 0)
        return false;
    setCurrentIndex(index);
    return true;
}

COLORREF CColorCombo::GetCurrentColor() const
{
    return currentData().toUInt();
}

void CColorCombo::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (currentIndex() < 0)
        return;
    const QRect field
        = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    DrawColorSwatch(painter, field, GetCurrentColor());
}
