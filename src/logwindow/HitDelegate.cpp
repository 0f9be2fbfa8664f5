/*
 * Draws a cell in two passes: the style paints it with its text removed, then a text layout draws
 * that text with the hits marked. The text must be taken from the option before it is cleared, as
 * both passes work on the same copy.
 */
#include "logwindow/HitDelegate.h"

#include "logwindow/FindAllModel.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>

CHitDelegate::CHitDelegate(QColor hitColor, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_hitColor(hitColor)
{
}

void CHitDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QString text = cell.text;
    cell.text.clear();
    const QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
    // The background, the selection and the focus as the style draws them, without the text.
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);

    const QList<int> hits = index.data(CFindAllModel::HITS_ROLE).value<QList<int>>();
    QList<QTextLayout::FormatRange> marks;
    // Hits come as start and length pairs: 4, 3, 10, 2 marks characters 4 to 6 and 10 to 11. An
    // odd last number is passed over.
    for (qsizetype at = 0; at + 1 < hits.size(); at += 2) {
        QTextLayout::FormatRange mark;
        mark.start = hits[at];
        mark.length = hits[at + 1];
        mark.format.setBackground(m_hitColor);
        mark.format.setForeground(Qt::black);
        marks.append(mark);
    }
    const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, cell.widget);
    QTextLayout layout(text, cell.font);
    QTextOption oneLine;
    oneLine.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(oneLine);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // All of the text stays on the line; what passes the cell's edge is clipped.
    if (line.isValid())
        line.setLineWidth(room.width());
    layout.endLayout();

    const bool selected = (cell.state & QStyle::State_Selected) != 0;
    // The view hands the same painter to the next cell, so the pen has to be put back.
    painter->save();
    painter->setPen(cell.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    // Qt's common style insets item text by the same amount, so the text stands where that style
    // would have put it.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, cell.widget) + 1;
    const qreal top = room.top() + (room.height() - layout.boundingRect().height()) / 2;
    layout.draw(painter, QPointF(room.left() + margin, top), marks, room);
    painter->restore();
}
