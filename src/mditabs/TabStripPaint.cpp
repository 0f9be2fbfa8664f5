/*
 * Divides a tab's rectangle among its parts and paints tabs and the display frame through the
 * current QStyle. TabOption turns an item and its place in the layout into a style option.
 * PaintTab takes that option and paints the shape, accent, icon, label, sparkline and close button
 * over one another, so their order matters. The shape comes from a pixmap kept in the item, which
 * these const methods can replace because m_items is mutable. PartsOf and ChromeWidth count the
 * same gaps and have to change together.
 */
#include "mditabs/Sparkline.h"
#include "mditabs/TabStrip.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>

// How a tab and the frame of the display area are drawn.

CTabStrip::TabParts CTabStrip::PartsOf(int index, const QRect& tabRect) const
{
    // Works inwards from both ends: the close button and sparkline are placed from the right, the
    // icon from the left, and the label gets what remains between them.
    TabParts parts;
    parts.close = CloseRect(tabRect);
    int left = tabRect.left() + EdgeRoom;
    if (ImageOf(index)) {
        const QSize icon = IconSize();
        parts.icon
            = QRect(QPoint(left, tabRect.top() + (tabRect.height() - icon.height()) / 2), icon);
        // QRect::right() is the last pixel inside, hence the + 1. With the tab at 0 and an icon 16
        // wide, the icon covers 2 to 17 and the label starts at 19.
        left = parts.icon.right() + 1 + IconGap;
    }
    // From here right is the first pixel past the label, not its last one.
    int right = parts.close.left() - PartGap;
    if (m_items[index].hasActivity) {
        const QRect bars = SparkArea(tabRect);
        parts.spark = QRect(right - SPARK_BARS, bars.top(), SPARK_BARS, bars.height());
        right = parts.spark.left() - PartGap;
    }
    // In a tab too narrow for its parts the two ends cross; the label then gets width 0 instead of
    // a negative one.
    parts.label = QRect(left, tabRect.top(), std::max(0, right - left), tabRect.height());
    return parts;
}

int CTabStrip::ChromeWidth(int index) const
{
    // A negative index counts as a tab without activity and must not reach m_items.
    const bool hasActivity = index >= 0 && m_items[index].hasActivity;
    // The sum mirrors PartsOf. With an icon and a close button each 16 wide and no activity it is
    // 2 + 17 + 2 + 16 + 1 = 38, so a tab of 100 leaves its label the 62 pixels that PartsOf gives
    // it.
    return EdgeRoom + (ImageOf(index) ? IconSize().width() + IconGap : 0)
        + (hasActivity ? SPARK_BARS + PartGap : 0) + PartGap + CloseSize().width() + CloseEdgeRoom;
}

QRect CTabStrip::CloseRect(const QRect& tabRect) const
{
    const QSize size = CloseSize();
    return QRect(QPoint(tabRect.right() + 1 - CloseEdgeRoom - size.width(),
                     tabRect.top() + (tabRect.height() - size.height()) / 2),
        size);
}

QSize CTabStrip::CloseSize() const
{
    // The style paints the close glyph as a small icon; more room than that is only margin.
    const QSize icon = IconSize();
    return QSize(std::min(icon.width(),
                     style()->pixelMetric(QStyle::PM_TabCloseIndicatorWidth, nullptr, this)),
        std::min(icon.height(),
            style()->pixelMetric(QStyle::PM_TabCloseIndicatorHeight, nullptr, this)));
}

QStyleOptionTab CTabStrip::TabOption(int index, const Layout& layout) const
{
    QStyleOptionTab option;
    option.initFrom(this);
    // initFrom describes the strip as a whole; its focus and hover flags would otherwise mark each
    // tab. Hover is set again below for the hot tab alone.
    option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    option.rect = layout.rects[index];
    option.shape = QTabBar::RoundedSouth;
    // Needs option.rect set first, as the title is shortened to fit that width.
    option.text = Label(index, option.rect.width());
    if (const QPixmap* image = ImageOf(index))
        option.icon = QIcon(*image);
    option.iconSize = IconSize();
    option.tabIndex = index;
    if (const QColor& accent = m_items[index].accent; accent.isValid()) {
        option.palette.setColor(QPalette::Window, accent);
        option.palette.setColor(QPalette::Button, accent);
        // The label stays readable on a dark or a light accent.
        option.palette.setColor(
            QPalette::WindowText, accent.lightnessF() < 0.5 ? Qt::white : Qt::black);
    }
    if (index == m_nCurSel)
        option.state |= QStyle::State_Selected;
    if (m_bHotTracking && index == m_nHotItem && isEnabled())
        option.state |= QStyle::State_MouseOver;

    // Neighbours by index may lie in different rows; only an equal top makes them adjacent on
    // screen.
    const auto sameRow = [&](int other) {
        return other >= 0 && other < GetItemCount()
            && layout.rects[other].top() == option.rect.top();
    };
    // With tabs 0, 1 and 2 alone in a row and 1 selected, tab 0 is Beginning with NextIsSelected,
    // and tab 2 is End with PreviousIsSelected.
    const bool hasPrevious = sameRow(index - 1);
    const bool hasNext = sameRow(index + 1);
    if (!hasPrevious && !hasNext)
        option.position = QStyleOptionTab::OnlyOneTab;
    else if (!hasPrevious)
        option.position = QStyleOptionTab::Beginning;
    else if (!hasNext)
        option.position = QStyleOptionTab::End;
    else
        option.position = QStyleOptionTab::Middle;
    if (hasPrevious && index - 1 == m_nCurSel)
        option.selectedPosition = QStyleOptionTab::PreviousIsSelected;
    else if (hasNext && index + 1 == m_nCurSel)
        option.selectedPosition = QStyleOptionTab::NextIsSelected;
    else
        option.selectedPosition = QStyleOptionTab::NotAdjacent;
    return option;
}

void CTabStrip::PaintDisplayFrame(QPainter& painter, const Layout& layout) const
{
    QStyleOptionTabWidgetFrame option;
    option.initFrom(this);
    option.shape = QTabBar::RoundedSouth;
    option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
    // The frame reaches down by the style's overlap, so that its lower edge runs beneath the first
    // row of tabs.
    option.rect = layout.displayRect.adjusted(0, 0, 0, overlap);
    option.tabBarRect = QRect(layout.displayRect.left(), layout.displayRect.bottom() + 1,
        layout.displayRect.width(), layout.rows * RowHeight());
    option.tabBarSize = option.tabBarRect.size();
    // With no selection the index is -1 and must not reach rects; the rectangle then stays empty.
    if (m_nCurSel >= 0)
        option.selectedTabRect = layout.rects[m_nCurSel];
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, this);
}

void CTabStrip::PaintTab(QPainter& painter, QStyleOptionTab option) const
{
    const Item& item = m_items[option.tabIndex];
    // Styles draw a tab as a tab bar's row would hold it, at the top of the painter.
    painter.save();
    // The painter moves down by as much as the rectangle moves up, so the tab stays where it was
    // on the widget. Only the option's own copy changes, not the layout.
    painter.translate(0, option.rect.top());
    option.rect.moveTop(0);
    PaintTabShape(painter, option);
    // Styles shade a tab from the palette each in their own way: the accent is filled in.
    if (item.accent.isValid())
        painter.fillRect(option.rect.adjusted(3, 3, -3, -3), item.accent);
    // Has to follow moveTop, so that the parts are in the shifted painter's coordinates.
    const TabParts parts = PartsOf(option.tabIndex, option.rect);
    if (!option.icon.isNull())
        option.icon.paint(&painter, parts.icon, Qt::AlignCenter,
            (option.state & QStyle::State_Enabled) ? QIcon::Normal : QIcon::Disabled,
            (option.state & QStyle::State_Selected) ? QIcon::On : QIcon::Off);
    // The style pads a label by half its tab space on each side; the tab's own gaps stand for
    // that padding.
    QStyleOptionTab label = option;
    // The icon is already painted in its own place; left in the option, it could be drawn again
    // and take room from the text.
    label.icon = QIcon();
    // With a tab space of 24 the rectangle grows by 12 on each side, and the style's padding of 12
    // brings the text back to the edges of parts.label.
    const int padding = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, this) / 2;
    label.rect = parts.label.adjusted(-padding, 0, padding, 0);
    style()->drawControl(QStyle::CE_TabBarTabLabel, &label, &painter, this);
    if (item.hasActivity)
        PaintSpark(painter, parts.spark, item.sparkHeights, palette().color(QPalette::WindowText));
    QStyleOption close;
    close.initFrom(this);
    // The hover flag from initFrom is about the whole strip, and would show on the close buttons
    // of all tabs at once.
    close.state &= ~QStyle::State_MouseOver;
    close.rect = parts.close;
    if (option.state & QStyle::State_Selected)
        close.state |= QStyle::State_Selected;
    style()->drawPrimitive(QStyle::PE_IndicatorTabClose, &close, &painter, this);
    painter.restore();
}

void CTabStrip::PaintTabShape(QPainter& painter, const QStyleOptionTab& option) const
{
    // A label that ticks repaints its tab each second; the shape under it, its curves and
    // shading, is drawn once for as long as the tab keeps its size and state.
    Item& item = m_items[option.tabIndex];
    const qreal pixelRatio = devicePixelRatioF();
    // The text is left out, so a ticking label reuses the pixmap; so is the position, so a tab
    // that only moved does too. The accent stands beside the palette key because it changes just
    // the option's palette, not the strip's. Anything new that alters the shape has to join the
    // key, or a stale shape stays on screen.
    const ShapeKey key { option.rect.size(), static_cast<int>(option.state), option.position,
        option.selectedPosition, item.accent, palette().cacheKey(), pixelRatio };
    const QRect area = PaintedRect(option.rect);
    if (item.shape.isNull() || item.shapeKey != key) {
        // The pixmap is sized in device pixels: an area of 100 by 20 at ratio 1.5 needs 150 by 30.
        // Setting the ratio before painting lets the painter go on in logical coordinates.
        item.shape = QPixmap((QSizeF(area.size()) * pixelRatio).toSize());
        item.shape.setDevicePixelRatio(pixelRatio);
        // A new pixmap has undefined contents, and the style need not cover all of it.
        item.shape.fill(Qt::transparent);
        QPainter shapePainter(&item.shape);
        // Puts the area's top left corner at the pixmap's origin; drawPixmap below undoes the
        // shift.
        shapePainter.translate(-area.topLeft());
        style()->drawControl(QStyle::CE_TabBarTabShape, &option, &shapePainter, this);
        item.shapeKey = key;
    }
    painter.drawPixmap(area.topLeft(), item.shape);
}
