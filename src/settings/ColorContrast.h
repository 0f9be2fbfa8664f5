#pragma once

#include "render/LogRenderer.h"

#include <QStringList>

// How far apart two colours are to the eye: the ratio of their relative luminances, each plus
// 0.05, the lighter over the darker, as WCAG defines it; from 1 (the same) to 21 (black on
// white).
double ContrastRatio(COLORREF first, COLORREF second);

// Text on a background below this ratio is hard to read.
inline constexpr double LEAST_READABLE_CONTRAST = 2.0;

// One sentence for each pair of a text colour and its background that the renderer would draw
// too close to read, in the order of the Settings dialog; empty when all can be read. The
// level colours count only while lines take the colour of their level.
QStringList ContrastWarnings(const CLogRenderer& colors);
