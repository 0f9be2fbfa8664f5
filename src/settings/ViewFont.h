#pragma once

#include "render/DisplayFont.h"

#include <QObject>

// The font every log view draws in: the family, size and tab width chosen in Settings
// ("FontFamily", "FontPixelSize" and "TabWidth" at the top of the settings file), and the zoom
// since ("FontZoom", pixels more or fewer than the chosen size).
inline constexpr int LEAST_FONT_PIXELS = 6;
inline constexpr int MOST_FONT_PIXELS = 48;

// Courier New at 14 pixels, tab stops 8 cells apart, as most viewers have them.
SDisplayFont DefaultViewFont();
// The font chosen, without the zoom; each value missing or out of range is the default's.
SDisplayFont ReadChosenFont();
// Stores a choice, which replaces the zoom: the size chosen is the size shown.
void WriteChosenFont(const SDisplayFont& font);
// Whether a tab width is one that can be chosen: 4 or 8.
bool IsChoosableTabWidth(int cells);

// Tells every log view the font to draw in whenever it changes, and zooms it. One per program,
// made on first use and owned by itself; what it tells is always read from the settings.
class CViewFont : public QObject
{
    Q_OBJECT

public:
    static CViewFont& Instance();

    // The chosen font at its zoomed size.
    SDisplayFont Current() const;
    // Makes the text pixels larger (negative: smaller), within the sizes a font may have.
    void ZoomBy(int pixels);
    // Back to the size chosen.
    void ResetZoom();
    // A wheel turned with Ctrl held: each notch (an angle of 120) away from the user makes the
    // text a pixel larger, toward the user smaller; finer turns add up to notches.
    void ZoomByWheel(int angleDelta);
    // Sent by whoever has just written a choice with WriteChosenFont.
    void AnnounceChosen();
    // Installed on a widget: a wheel turned over it with Ctrl held zooms, and the widget never
    // sees that turn.
    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    void FontChanged();

private:
    CViewFont() = default;
    void WriteZoom(int pixels);

    // The part of a notch turned and not yet zoomed by.
    int m_wheelRest = 0;
};
