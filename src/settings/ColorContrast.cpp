/*
 * Warns about text colours of a log renderer that stand out too little from their background.
 * ContrastWarnings walks a fixed table of colour pairs, ContrastRatio compares the luminance of
 * each pair, and a pair below the least readable contrast adds one sentence to the list.
 */
#include "settings/ColorContrast.h"

#include <algorithm>
#include <cmath>

namespace {

// Undoes the sRGB curve for a channel of 0 to 255: straight near black, a power above. Channel 10
// (0.039) is divided, channel 11 (0.043) takes the power.
double LinearChannel(int channel)
{
    const double value = channel / 255.0;
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(COLORREF color)
{
    return 0.2126 * LinearChannel(RedOf(color)) + 0.7152 * LinearChannel(GreenOf(color))
        + 0.0722 * LinearChannel(BlueOf(color));
}

struct TextOnBack
{
    const char* Name;
    COLORREF CLogRenderer::*Text;
    COLORREF CLogRenderer::*Back;
    // True for colours that matter only while ColorLevels is on; with it off they are not checked.
    bool LevelColor;
};

const TextOnBack PAIRS[] = {
    { "Text", &CLogRenderer::TextColor, &CLogRenderer::TextBackColor, false },
    { "New text", &CLogRenderer::NewTextColor, &CLogRenderer::TextBackColor, false },
    { "Line numbers", &CLogRenderer::LineColor, &CLogRenderer::LineBackColor, false },
    { "Selected text", &CLogRenderer::SelColor, &CLogRenderer::SelBackColor, false },
    { "Error lines", &CLogRenderer::ErrorColor, &CLogRenderer::TextBackColor, true },
    { "Warning lines", &CLogRenderer::WarningColor, &CLogRenderer::TextBackColor, true },
    { "Debug lines", &CLogRenderer::DebugColor, &CLogRenderer::TextBackColor, true },
};

} // namespace

double ContrastRatio(COLORREF first, COLORREF second)
{
    // The 0.05 keeps the divisor above zero: black gives 0.05 and white 1.05, a ratio of 21.
    const double a = RelativeLuminance(first) + 0.05;
    const double b = RelativeLuminance(second) + 0.05;
    return std::max(a, b) / std::min(a, b);
}

QStringList ContrastWarnings(const CLogRenderer& colors)
{
    QStringList warnings;
    for (const TextOnBack& pair : PAIRS) {
        if (pair.LevelColor && !colors.ColorLevels)
            continue;
        const double ratio = ContrastRatio(colors.*pair.Text, colors.*pair.Back);
        if (ratio >= LEAST_READABLE_CONTRAST)
            continue;
        // Rounded down, so that a pair just short of the least never reads as reaching it.
        const double shown = std::floor(ratio * 10.0) / 10.0;
        warnings.append(
            QStringLiteral("%1 is hard to read on its background (contrast %2:1, at least %3:1 "
                           "reads well).")
                .arg(QString::fromLatin1(pair.Name))
                .arg(shown, 0, 'f', 1)
                .arg(LEAST_READABLE_CONTRAST, 0, 'f', 0));
    }
    return warnings;
}
