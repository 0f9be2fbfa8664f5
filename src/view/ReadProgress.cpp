/*
 * Fills the whole pane with the window colour and draws a progress bar in the widget's own style
 * just above the middle, with the text below it.
 */
#include "view/ReadProgress.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QWidget>

#include <algorithm>

void PaintReadProgress(QPainter& painter, const QWidget& pane, int percent, const QString& text)
{
    painter.fillRect(pane.rect(), pane.palette().color(QPalette::Window));
    QStyleOptionProgressBar bar;
    // initFrom sets the state and rectangle from the pane, so both are adjusted after it.
    bar.initFrom(&pane);
    bar.minimum = 0;
    bar.maximum = 100;
    bar.progress = percent;
    bar.textVisible = false;
    bar.state |= QStyle::State_Horizontal;
    const int margin = pane.fontMetrics().height();
    const int barHeight = pane.fontMetrics().height() + margin / 2;
    // With a font 16 high and a pane 400 high, the bar spans 176 to 200 and the text starts at
    // 208.
    bar.rect = QRect(
        margin, pane.height() / 2 - barHeight, std::max(pane.width() - 2 * margin, 1), barHeight);
    pane.style()->drawControl(QStyle::CE_ProgressBar, &bar, &painter, &pane);
    painter.setPen(pane.palette().color(QPalette::WindowText));
    const QRect textRect(
        margin, pane.height() / 2 + margin / 2, bar.rect.width(), pane.fontMetrics().height() * 2);
    painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
}
