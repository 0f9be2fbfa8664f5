#include "shell/ChildPlacement.h"

#include <algorithm>

QRect CascadedChildGeometry(const QSize& area, int step, const std::optional<QPoint>& previous)
{
    // Room for one step per three title bars of the shorter side, so that the window keeps at
    // least two thirds of it.
    const int steps
        = step > 0 ? std::max(0, std::min(area.width(), area.height())) / (3 * step) : 0;
    const int room = steps * step;
    const QSize size(std::max(0, area.width() - room), std::max(0, area.height() - room));
    QPoint corner(0, 0);
    if (previous && step > 0) {
        const QPoint next = *previous + QPoint(step, step);
        const bool fits = next.x() >= 0 && next.y() >= 0 && next.x() <= room && next.y() <= room;
        if (fits)
            corner = next;
    }
    return QRect(corner, size);
}

QRect FittedChildGeometry(const QRect& geometry, const QSize& area)
{
    const QSize size(std::max(0, std::min(geometry.width(), area.width())),
        std::max(0, std::min(geometry.height(), area.height())));
    const QPoint corner(std::clamp(geometry.x(), 0, std::max(0, area.width() - size.width())),
        std::clamp(geometry.y(), 0, std::max(0, area.height() - size.height())));
    return QRect(corner, size);
}
