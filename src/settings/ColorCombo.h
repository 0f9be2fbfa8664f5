#pragma once

#include "render/LogRenderer.h"

#include <QComboBox>

class QPainter;

// The colours a colour box offers: a 6 x 6 x 6 cube, then 15 greys and darker shades.
extern const COLORREF g_paletteColors[231];

// Paints one colour item: the rectangle shrunk by 2 on each side, filled with the colour and
// framed by a 1-pixel black line through its corners. Nothing else, text included.
void DrawColorSwatch(QPainter& painter, const QRect& itemRect, COLORREF color);

// A drop-down list of the palette colours, each drawn as a framed swatch. The item text is the
// colour as "%06X" and the item data the colour itself. Owns nothing beyond its items.
class CColorCombo : public QComboBox
{
    Q_OBJECT

public:
    explicit CColorCombo(QWidget* parent = nullptr);

    // A sorted box puts each item added from then on at its place in ascending order of text.
    void setSorted(bool sorted);
    bool isSorted() const;

    bool FillPalette();
    // Selects the first item, in list order, whose colour equals color in all 32 bits; false
    // and no change when there is none.
    bool SelectColor(COLORREF color);
    // The colour of the selected item; 0 while none is selected.
    COLORREF GetCurrentColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int InsertionIndex(const QString& text) const;

    bool m_bSorted = false;
};
