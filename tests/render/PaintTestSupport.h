/*
 * Gives render tests a renderer with known colours, an input and a store, paints them into an
 * image, and answers questions about its pixels. Tests change the three public members directly
 * between paints. CellX, RowY and CellRect turn cells and lines into pixels from the renderer's
 * current metrics, so they hold only after Measure or Paint has run with text loaded.
 */
#pragma once

#include "render/LogRenderer.h"
#include "textstore/TextStore.h"

#include <QImage>
#include <QPainter>
#include <QRect>

#include <string_view>

// A renderer with eight colours that are all told apart, a store, and pixel reads of what
// the renderer painted into an image.
class PaintFixture
{
public:
    PaintFixture()
    {
        renderer.TextColor = 0x00000000;
        renderer.TextBackColor = 0x00FFFFFF;
        renderer.LineColor = 0x0000FFFF;
        renderer.LineBackColor = 0x00404040;
        renderer.NewTextColor = 0x000000FF;
        renderer.SelColor = 0x0000FF00;
        renderer.SelBackColor = 0x00800000;
        renderer.TagColor = 0x00FF00FF;
        // Runs after the colours are assigned, so the gradient is computed with them in place.
        renderer.ComputeFadeGradient();
    }

    // Appends text whose fade is already over (its slot stays busy at countdown 0).
    void LoadSettled(std::string_view text)
    {
        // The first free slot is taken to be the one Append will fill, so it has to be looked up
        // before the call; afterwards it would count as busy.
        const int slot = BusySlots();
        store.Append(text.data(), static_cast<std::int32_t>(text.size()));
        store.SetFadeCountdown(slot, 0);
    }
    // Appends text that fades with the given countdown; returns its slot.
    int LoadFading(std::string_view text, std::int32_t countdown)
    {
        const int slot = BusySlots();
        store.Append(text.data(), static_cast<std::int32_t>(text.size()));
        store.SetFadeCountdown(slot, countdown);
        return slot;
    }

    // Measures the metrics, as the first paint of a view does.
    void Measure()
    {
        // One pixel is enough, because the picture is thrown away and just the metrics kept in the
        // renderer matter.
        QImage scratch(1, 1, QImage::Format_RGB32);
        QPainter painter(&scratch);
        renderer.Paint(painter, scratch.rect(), store, input);
    }

    QImage Paint(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        // A background the renderer didn't put there makes pixels it failed to cover stand out.
        image.fill(Qt::green);
        QPainter painter(&image);
        renderer.Paint(painter, image.rect(), store, input);
        return image;
    }

    // Takes no account of horizontal scrolling, so it fits text painted from its first column.
    int CellX(int cell) const { return renderer.GutterWidth + cell * renderer.CharWidth; }
    int RowY(int line) const
    {
        return input.FirstLineY + (line - input.FirstLine) * renderer.LineHeight;
    }
    QRect CellRect(int line, int cell) const
    {
        return QRect(CellX(cell), RowY(line), renderer.CharWidth, renderer.LineHeight);
    }

    static COLORREF At(const QImage& image, int x, int y)
    {
        // QImage gives red in the high byte and COLORREF has it in the low one, so pixels are
        // converted before being compared with the renderer's colours.
        return ColorRefFromQRgb(image.pixel(x, y));
    }
    static bool Contains(const QImage& image, const QRect& area, COLORREF color)
    {
        const QRect inside = area & image.rect();
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) {
                if (At(image, x, y) == color)
                    return true;
            }
        }
        return false;
    }
    static bool AllOf(const QImage& image, const QRect& area, COLORREF color)
    {
        // An area wholly outside the image leaves nothing to compare and counts as a match,
        // whereas Contains answers false for it.
        const QRect inside = area & image.rect();
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) {
                if (At(image, x, y) != color)
                    return false;
            }
        }
        return true;
    }

    CLogRenderer renderer;
    PaintInput input;
    CTextStore store;

private:
    int BusySlots() const
    {
        int slot = 0;
        // Stops at 32 when no slot is free, which is no longer the index of a slot.
        while (slot < 32 && store.FadeSlots[slot])
            ++slot;
        return slot;
    }
};
