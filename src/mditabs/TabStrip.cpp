#include "mditabs/TabStrip.h"

#include "mditabs/Sparkline.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QStyle>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>
#include <QTextDocument>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The style draws '&' as a mnemonic marker; a title shows it as it is.
QString EscapeMnemonics(QString text)
{
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

int ToInt(qsizetype value)
{
    return static_cast<int>(value);
}

// Pixels enough for text: fractional advances round up, so that text measured fits its room.
int CeilWidth(qreal width)
{
    return static_cast<int>(std::ceil(width));
}

} // namespace

CTabStrip::CTabStrip(QWidget* parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int CTabStrip::GetItemCount() const
{
    return ToInt(m_items.size());
}

void CTabStrip::InsertItem(int index, const QString& text, int image)
{
    index = std::clamp(index, 0, GetItemCount());
    Item item;
    item.text = text;
    item.image = image;
    m_items.insert(index, item);
    if (m_nCurSel >= index)
        ++m_nCurSel;
    m_layout.reset();
    SetHotItem(-1);
    update();
}

void CTabStrip::DeleteItem(int index)
{
    if (index < 0 || index >= GetItemCount())
        return;
    m_items.removeAt(index);
    if (m_nCurSel == index)
        m_nCurSel = -1;
    else if (m_nCurSel > index)
        --m_nCurSel;
    m_layout.reset();
    SetHotItem(-1);
    update();
}

QString CTabStrip::GetItemText(int index) const
{
    return index >= 0 && index < GetItemCount() ? m_items[index].text : QString();
}

void CTabStrip::SetItemText(int index, const QString& text)
{
    if (index < 0 || index >= GetItemCount() || m_items[index].text == text)
        return;
    const Layout before = CurrentLayout();
    Item& item = m_items[index];
    const int widthBefore = NaturalWidth(index);
    item.text = text;
    // The width is measured again, yet kept as it was if the name stays and the tab fits.
    item.widthStale = true;
    item.labelRoom = -1;
    // An age that ticks leaves the width, and so the whole layout, as it was.
    if (NaturalWidth(index) != widthBefore) {
        m_layout.reset();
        UpdateMovedTabs(before);
    }
    // The tab keeps its place and size, yet its label is new.
    update(PaintedRect(before.rects[index]));
}

int CTabStrip::GetItemImage(int index) const
{
    return index >= 0 && index < GetItemCount() ? m_items[index].image : -1;
}

void CTabStrip::SetItemTip(int index, const QString& tip)
{
    if (index >= 0 && index < GetItemCount())
        m_items[index].tip = tip;
}

QString CTabStrip::GetItemTip(int index) const
{
    return index >= 0 && index < GetItemCount() ? m_items[index].tip : QString();
}

void CTabStrip::SetItemAccent(int index, const QColor& colour)
{
    if (index < 0 || index >= GetItemCount() || m_items[index].accent == colour)
        return;
    m_items[index].accent = colour;
    update(PaintedRect(CurrentLayout().rects[index]));
}

QColor CTabStrip::GetItemAccent(int index) const
{
    return index >= 0 && index < GetItemCount() ? m_items[index].accent : QColor();
}

void CTabStrip::SetItemActivity(int index, const std::vector<std::uint32_t>& perSecond)
{
    if (index < 0 || index >= GetItemCount())
        return;
    Item& item = m_items[index];
    item.activity = perSecond;
    QList<int> heights
        = SparkHeights(perSecond, SparkArea(QRect(0, 0, SPARK_ROOM, RowHeight())).height());
    if (!item.hasActivity) {
        // The tab grows by the sparkline's room, once.
        const Layout before = CurrentLayout();
        item.hasActivity = true;
        item.sparkHeights = std::move(heights);
        item.width = -1;
        item.labelRoom = -1;
        m_layout.reset();
        UpdateMovedTabs(before);
        update(PaintedRect(CurrentLayout().rects[index]));
        return;
    }
    // A count that changes no bar's height is not worth a paint.
    if (heights == item.sparkHeights)
        return;
    item.sparkHeights = std::move(heights);
    update(PartsOf(index, CurrentLayout().rects[index]).spark);
}

QList<int> CTabStrip::GetItemSparkHeights(int index) const
{
    return index >= 0 && index < GetItemCount() ? m_items[index].sparkHeights : QList<int>();
}

void CTabStrip::SetImageList(const QList<QPixmap>* images)
{
    m_pImages = images;
    ForgetMeasurements();
    update();
}

void CTabStrip::SetHotTracking(bool hotTracking)
{
    m_bHotTracking = hotTracking;
    SetHotItem(-1);
}

void CTabStrip::SetMaxBandHeight(int height)
{
    if (height == m_nMaxBandHeight)
        return;
    m_nMaxBandHeight = height;
    m_layout.reset();
    update();
}

QString CTabStrip::GetItemLabel(int index) const
{
    if (index < 0 || index >= GetItemCount())
        return {};
    const Layout& layout = CurrentLayout();
    return Label(index, layout.rects[index].width());
}

int CTabStrip::GetCurSel() const
{
    return m_nCurSel;
}

int CTabStrip::SetCurSel(int index)
{
    const int previous = m_nCurSel;
    if (index >= -1 && index < GetItemCount() && index != m_nCurSel) {
        m_nCurSel = index;
        // The selected tab's row comes into view.
        m_bandScrolled = false;
        m_layout.reset();
        update();
    }
    return previous;
}

int CTabStrip::GetHotItem() const
{
    return m_nHotItem;
}

int CTabStrip::HitTest(const QPoint& point) const
{
    const QRect client = ClientRect();
    if (!client.contains(point))
        return -1;
    const Layout& layout = CurrentLayout();
    for (int i = 0; i < ToInt(layout.rects.size()); ++i) {
        if (layout.rects[i].contains(point))
            return i;
    }
    return -1;
}

QRect CTabStrip::GetItemRect(int index) const
{
    if (index < 0 || index >= GetItemCount())
        return {};
    return CurrentLayout().rects[index];
}

QRect CTabStrip::GetCloseRect(int index) const
{
    const QRect tab = GetItemRect(index);
    return tab.isEmpty() ? QRect() : CloseRect(tab);
}

int CTabStrip::GetRowCount() const
{
    return CurrentLayout().rows;
}

QRect CTabStrip::AdjustRect(const QRect& rect) const
{
    const int rows = ShownRows(ToInt(WrapIntoRows(TabWidths(rect.width()), rect.width()).size()));
    const int margin = InnerMargin();
    return QRect(rect.left() + margin, rect.top() + margin, rect.width() - 2 * margin,
        rect.height() - rows * RowHeight() - 2 * margin);
}

QRect CTabStrip::ClientRect() const
{
    const QRect client = contentsRect();
    return QRect(
        client.topLeft(), QSize(std::max(0, client.width()), std::max(0, client.height())));
}

bool CTabStrip::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const int index = HitTest(help->pos());
    if (index < 0) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // A title is plain text, even one that looks like markup.
    QString text = m_items[index].tip.isEmpty() ? m_items[index].text : m_items[index].tip;
    if (m_items[index].hasActivity)
        text += QLatin1Char('\n') + ActivityFigures(m_items[index].activity);
    const QString tip = Qt::mightBeRichText(text)
        ? QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped())
        : text;
    QToolTip::showText(help->globalPos(), tip, this, GetItemRect(index));
    return true;
}

void CTabStrip::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        ForgetMeasurements();
        update();
    }
    QWidget::changeEvent(event);
}

void CTabStrip::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect client = ClientRect();
    const Layout* layout = client.isEmpty() ? nullptr : &CurrentLayout();
    // One rectangle of the area at a time: under a clip of many rectangles the raster engine
    // fills and strokes the frame's long edges line by line over the height of them all, and
    // wakes threads of its own to share that work.
    for (const QRect& area : event->region()) {
        painter.setClipRect(area);
        painter.fillRect(area, palette().window());
        if (layout && area.intersects(client)) {
            painter.setClipRect(area.intersected(client));
            PaintDisplayFrame(painter, *layout);
        }
    }
    if (!layout)
        return;
    painter.setClipRect(client);
    // Only the tabs that reach into the area to paint are drawn; the selected tab goes last so
    // that it overlaps its neighbours and the frame.
    const auto paintIfDue = [&](int index) {
        const QRect& tab = layout->rects[index];
        if (!tab.isEmpty() && event->region().intersects(PaintedRect(tab)))
            PaintTab(painter, TabOption(index, *layout));
    };
    for (int i = 0; i < GetItemCount(); ++i) {
        if (i != m_nCurSel)
            paintIfDue(i);
    }
    if (m_nCurSel < 0)
        return;
    // What the style draws above a selected tab joins it to the frame; in a row further down
    // it would cover the tab above instead.
    const QRect& selected = layout->rects[m_nCurSel];
    if (selected.top() > layout->displayRect.bottom() + 1) {
        const int reach = PaintedRect(selected).left() - selected.left();
        painter.setClipRect(client.intersected(selected.adjusted(reach, 0, -reach, -reach)));
    }
    paintIfDue(m_nCurSel);
}

void CTabStrip::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    const int index = HitTest(point);
    // A tab closes when the button comes up over the close button it went down on.
    if (index >= 0 && CloseRect(GetItemRect(index)).contains(point)) {
        m_closePressed = index;
        return;
    }
    if (index >= 0 && index != m_nCurSel) {
        SetCurSel(index);
        OnSelChange();
    }
}

void CTabStrip::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const int index = HitTest(point);
    if (event->button() == Qt::MiddleButton && index >= 0) {
        OnCloseItem(index);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const int pressed = std::exchange(m_closePressed, -1);
    if (pressed >= 0 && pressed == index && CloseRect(GetItemRect(index)).contains(point))
        OnCloseItem(index);
}

void CTabStrip::contextMenuEvent(QContextMenuEvent* event)
{
    const int index = HitTest(event->pos());
    if (index < 0) {
        event->ignore();
        return;
    }
    OnItemMenu(index, event->globalPos());
}

void CTabStrip::mouseMoveEvent(QMouseEvent* event)
{
    if (m_bHotTracking)
        SetHotItem(HitTest(event->position().toPoint()));
}

void CTabStrip::wheelEvent(QWheelEvent* event)
{
    const int allRows = CurrentLayout().allRows;
    const int steps = event->angleDelta().y() / 120;
    if (allRows <= CurrentLayout().rows || steps == 0) {
        event->ignore();
        return;
    }
    // Turning the wheel down brings the rows beyond the band into it, one row a notch.
    m_firstRow = ((m_firstRow - steps) % allRows + allRows) % allRows;
    m_bandScrolled = true;
    m_layout.reset();
    SetHotItem(-1);
    update();
    event->accept();
}

void CTabStrip::leaveEvent(QEvent*)
{
    SetHotItem(-1);
}

const CTabStrip::Layout& CTabStrip::CurrentLayout() const
{
    const QRect client = ClientRect();
    if (!m_layout || m_layout->client != client)
        m_layout = LayOut(client);
    return *m_layout;
}

CTabStrip::Layout CTabStrip::LayOut(const QRect& client) const
{
    Layout layout;
    layout.client = client;
    layout.widths = TabWidths(client.width());
    const QList<int>& widths = layout.widths;
    const QList<QList<int>> rows = WrapIntoRows(widths, client.width());
    // Without tabs there is no row: the frame of the display area takes the whole client area.
    layout.allRows = ToInt(rows.size());
    layout.rows = ShownRows(layout.allRows);
    const int rowHeight = RowHeight();
    const int bandTop = client.top() + client.height() - layout.rows * rowHeight;
    layout.displayRect = QRect(client.left(), client.top(), client.width(), bandTop - client.top());
    layout.rects.resize(m_items.size());

    const int firstRow = FirstRow(rows, layout.rows);
    for (int r = 0; r < ToInt(rows.size()); ++r) {
        const QList<int>& row = rows[r];
        // Rows that the band has no room for keep empty rectangles until scrolled into it.
        const int place = ((r - firstRow) % layout.allRows + layout.allRows) % layout.allRows;
        if (place >= layout.rows)
            continue;
        // Each row packed from the left, its tabs as wide as their labels need.
        int x = client.left();
        for (const int item : row) {
            layout.rects[item] = QRect(x, bandTop + place * rowHeight, widths[item], rowHeight);
            x += widths[item];
        }
    }
    return layout;
}

int CTabStrip::FirstRow(const QList<QList<int>>& rows, int shown) const
{
    const int allRows = ToInt(rows.size());
    if (shown >= allRows) {
        m_firstRow = 0;
        return 0;
    }
    m_firstRow = std::clamp(m_firstRow, 0, allRows - 1);
    if (m_bandScrolled)
        return m_firstRow;
    // The band moves no further than it takes to show the selected tab's row.
    for (int r = 0; r < allRows; ++r) {
        if (!rows[r].contains(m_nCurSel))
            continue;
        if (r < m_firstRow)
            m_firstRow = r;
        else if (r >= m_firstRow + shown)
            m_firstRow = r - shown + 1;
    }
    return m_firstRow;
}

QList<QList<int>> CTabStrip::WrapIntoRows(const QList<int>& widths, int width) const
{
    QList<QList<int>> rows;
    int x = 0;
    for (int i = 0; i < ToInt(widths.size()); ++i) {
        if (rows.isEmpty() || (x + widths[i] > width && !rows.last().isEmpty())) {
            rows.append(QList<int>());
            x = 0;
        }
        rows.last().append(i);
        x += widths[i];
    }
    return rows;
}

QList<int> CTabStrip::TabWidths(int maxWidth) const
{
    QList<int> widths;
    widths.reserve(m_items.size());
    for (int i = 0; i < GetItemCount(); ++i)
        widths.append(std::max(0, std::min(NaturalWidth(i), maxWidth)));
    const int maxRows = MaxRows();
    if (maxRows < 0 || widths.isEmpty())
        return widths;
    // The widest single width for the long tabs that keeps the rows within the limit; a tab
    // keeps room for at least a few letters, even if that takes more rows, and for its whole
    // file name while the names can all stay whole within the limit.
    int chrome = 0;
    for (const Item& item : m_items)
        chrome = std::max(chrome, item.chrome);
    const int floor = std::min(maxWidth, chrome + FewLettersWidth());
    const auto rowsOf = [&](int cap, bool keepNames) {
        return ToInt(WrapIntoRows(CappedWidths(widths, cap, keepNames), maxWidth).size());
    };
    if (rowsOf(maxWidth, false) <= maxRows)
        return widths;
    const bool keepNames = rowsOf(floor, true) <= maxRows;
    int low = floor;
    int high = maxWidth;
    if (rowsOf(low, keepNames) > maxRows)
        return CappedWidths(widths, low, keepNames);
    while (low < high) {
        const int middle = low + (high - low + 1) / 2;
        if (rowsOf(middle, keepNames) <= maxRows)
            low = middle;
        else
            high = middle - 1;
    }
    return CappedWidths(widths, low, keepNames);
}

int CTabStrip::MaxRows() const
{
    if (m_nMaxBandHeight < 0)
        return -1;
    const int rowsRoom = m_nMaxBandHeight - InnerMargin() - contentsMargins().bottom();
    return std::max(1, rowsRoom / std::max(1, RowHeight()));
}

int CTabStrip::ShownRows(int rows) const
{
    const int maxRows = MaxRows();
    return maxRows < 0 ? rows : std::min(rows, maxRows);
}

QList<int> CTabStrip::CappedWidths(const QList<int>& widths, int cap, bool keepNames) const
{
    QList<int> capped = widths;
    for (int i = 0; i < ToInt(capped.size()); ++i)
        capped[i] = std::min(capped[i], keepNames ? std::max(cap, m_items[i].leastWidth) : cap);
    return capped;
}

int CTabStrip::NaturalWidth(int index) const
{
    Item& item = m_items[index];
    const bool hasImage = ImageOf(index) != nullptr;
    if (item.width >= 0 && !item.widthStale && item.hasImage == hasImage)
        return item.width;
    const QString name = item.text.left(TitleNameLength(item.text));
    // The label shows each '&' once, as the raw text's advance measures it.
    const int textWidth = std::max(Labels().SteadyWidth(item.text), FewLettersWidth());
    // While the name stays, a new status never makes the tab narrower.
    const bool keep = item.width >= 0 && item.hasImage == hasImage && item.measuredName == name;
    item.widthStale = false;
    item.labelRoom = -1;
    if (keep && textWidth <= item.textWidth)
        return item.width;
    item.textWidth = keep ? std::max(item.textWidth, textWidth) : textWidth;
    item.width = TabSize(index, item.textWidth).width();
    item.measuredName = name;
    item.chrome = TabSize(index, 0).width();
    const QString fileName = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    item.leastWidth = item.chrome + CeilWidth(Labels().Advance(fileName));
    item.hasImage = hasImage;
    return item.width;
}

CTabLabels& CTabStrip::Labels() const
{
    m_labels.SetFont(font());
    return m_labels;
}

const QString& CTabStrip::Label(int index, int width) const
{
    NaturalWidth(index);
    Item& item = m_items[index];
    const int room = std::max(0, width - item.chrome);
    if (item.labelRoom != room) {
        item.label = EscapeMnemonics(Labels().Shortened(item.text, room));
        item.labelRoom = room;
    }
    return item.label;
}

void CTabStrip::ForgetMeasurements()
{
    for (Item& item : m_items) {
        item.width = -1;
        item.labelRoom = -1;
        item.shape = QPixmap();
    }
    m_nRowHeight = -1;
    m_layout.reset();
}

void CTabStrip::UpdateMovedTabs(const Layout& before)
{
    const Layout& after = CurrentLayout();
    if (after.rows != before.rows || after.displayRect != before.displayRect
        || after.rects.size() != before.rects.size()) {
        update();
        return;
    }
    QRegion moved;
    for (int i = 0; i < ToInt(after.rects.size()); ++i) {
        if (after.rects[i] != before.rects[i])
            moved += PaintedRect(before.rects[i]).united(PaintedRect(after.rects[i]));
    }
    if (!moved.isEmpty())
        update(moved);
}

QRect CTabStrip::PaintedRect(const QRect& tabRect) const
{
    // Styles draw a little past a tab's rectangle (the selected tab, the frame's gap for it),
    // and a selected tab along the bottom edge also shades a tab's height above itself.
    const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
    const int reach = InnerMargin() + std::max(0, overlap) + 2;
    return tabRect.adjusted(-reach, -reach - tabRect.height(), reach, reach);
}

QSize CTabStrip::TabSize(int index, int textWidth) const
{
    QStyleOptionTab option;
    option.initFrom(this);
    option.shape = QTabBar::RoundedSouth;
    const int vspace = style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &option, this);
    const QSize contents(textWidth + ChromeWidth(index),
        std::max(fontMetrics().height(), IconSize().height()) + vspace);
    // The parts across a tab are placed here; the style has its say on the height.
    return QSize(contents.width(),
        style()->sizeFromContents(QStyle::CT_TabBarTab, &option, contents, this).height());
}

int CTabStrip::FewLettersWidth() const
{
    return 4 * CeilWidth(Labels().Advance(QString(QChar(0x2026))));
}

int CTabStrip::RowHeight() const
{
    if (m_nRowHeight < 0)
        m_nRowHeight = TabSize(-1, 0).height();
    return m_nRowHeight;
}

int CTabStrip::InnerMargin() const
{
    return style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
}

QSize CTabStrip::IconSize() const
{
    const int side = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    return QSize(side, side);
}

const QPixmap* CTabStrip::ImageOf(int index) const
{
    const int image = GetItemImage(index);
    if (!m_pImages || image < 0 || image >= ToInt(m_pImages->size()))
        return nullptr;
    return &(*m_pImages)[image];
}

void CTabStrip::SetHotItem(int index)
{
    if (index == m_nHotItem)
        return;
    const int previous = m_nHotItem;
    m_nHotItem = index;
    for (const int item : { previous, index }) {
        if (item >= 0 && item < GetItemCount())
            update(PaintedRect(CurrentLayout().rects[item]));
    }
}
