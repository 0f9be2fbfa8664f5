#pragma once

#include <QString>

// The font the lines of a log are drawn in, at a size in pixels, and how many cells apart
// its tab stops lie.
struct SDisplayFont
{
    QString Family;
    int PixelSize = 0;
    int TabSize = 0;

    bool operator==(const SDisplayFont&) const = default;
};
