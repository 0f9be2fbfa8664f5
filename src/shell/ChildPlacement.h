#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// Where a new log window opens inside a document area of the given size: as large as the area
// less room for a cascade of windows, each one `step` pixels (a title bar) down and right of
// the window opened before it (`previous`, its top-left corner, if there is one), and back at
// the top-left corner once the next step would leave that room.
QRect CascadedChildGeometry(const QSize& area, int step, const std::optional<QPoint>& previous);

// Where a window at geometry goes when the document area has the given size: moved back in as
// far as it reaches out, and as large as it was unless it must shrink to fit.
QRect FittedChildGeometry(const QRect& geometry, const QSize& area);
