#include "mditabs/Sparkline.h"

#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>

QRect SparkArea(const QRect& tabRect)
{
    const int margin = std::max(4, tabRect.height() / 4);
    return QRect(tabRect.right() + 1 - SPARK_ROOM + 2, tabRect.top() + margin, SPARK_BARS,
        std::max(1, tabRect.height() - 2 * margin));
}

QList<int> SparkHeights(const std::vector<std::uint32_t>& perSecond, int tallest)
{
    // Each bar stands for as many seconds as it takes to fit them all, and shows the busiest.
    const std::size_t per
        = std::max<std::size_t>(1, (perSecond.size() + SPARK_BARS - 1) / SPARK_BARS);
    QList<std::uint32_t> bars;
    for (std::size_t at = 0; at < perSecond.size(); at += per)
        bars.append(*std::max_element(perSecond.begin() + static_cast<std::ptrdiff_t>(at),
            perSecond.begin() + static_cast<std::ptrdiff_t>(std::min(at + per, perSecond.size()))));
    // On a scale of orders of magnitude that reaches at least a hundred lines a second, so that
    // a line now and then stays low beside a burst, in this tab and beside the others.
    const std::uint32_t most
        = std::max(SPARK_FLOOR, bars.isEmpty() ? 0 : *std::max_element(bars.begin(), bars.end()));
    const double top = std::log1p(static_cast<double>(most));
    QList<int> heights;
    for (const std::uint32_t count : bars) {
        // A second with any line shows, however small beside the busiest.
        heights.append(count == 0
                ? 0
                : std::max(1,
                    static_cast<int>(
                        std::lround(std::log1p(static_cast<double>(count)) * tallest / top))));
    }
    return heights;
}

void PaintSpark(QPainter& painter, const QRect& area, const QList<int>& heights, const QColor& ink)
{
    // A quiet log shows a flat line; each second with lines rises from it.
    painter.fillRect(QRect(area.left(), area.bottom(), area.width(), 1),
        QColor(ink.red(), ink.green(), ink.blue(), 90));
    for (qsizetype bar = 0; bar < heights.size(); ++bar) {
        if (heights[bar] > 0)
            painter.fillRect(QRect(area.left() + static_cast<int>(bar),
                                 area.bottom() + 1 - heights[bar], 1, heights[bar]),
                ink);
    }
}

QString ActivityFigures(const std::vector<std::uint32_t>& perSecond)
{
    const QLocale numbers(QLocale::English);
    const std::uint32_t most
        = perSecond.empty() ? 0 : *std::max_element(perSecond.begin(), perSecond.end());
    const std::uint32_t now = perSecond.empty() ? 0 : perSecond.back();
    return QStringLiteral("lines a second over the last minute: max %1, now %2")
        .arg(numbers.toString(most), numbers.toString(now));
}
