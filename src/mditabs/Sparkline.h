#pragma once

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

class QPainter;

// A tab's sparkline of its log's lines a second: where it goes, the heights of its bars, their
// painting, and the figures its tooltip gives.

// The bars, and the room the sparkline takes at a tab's right.
inline constexpr int SPARK_BARS = 30;
inline constexpr int SPARK_ROOM = SPARK_BARS + 6;
// The fewest lines a second that the sparkline's full height stands for.
inline constexpr std::uint32_t SPARK_FLOOR = 100;

// Where a tab's sparkline goes in its rectangle.
QRect SparkArea(const QRect& tabRect);
// The height of each bar, at most tallest pixels, for the counts of the seconds, oldest first.
QList<int> SparkHeights(const std::vector<std::uint32_t>& perSecond, int tallest);
void PaintSpark(QPainter& painter, const QRect& area, const QList<int>& heights, const QColor& ink);
// "lines a second over the last minute: max 1,204, now 3".
QString ActivityFigures(const std::vector<std::uint32_t>& perSecond);
