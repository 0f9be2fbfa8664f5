#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>

// The drawing surface of one paint. Drawing goes to Bitmap, in the target's coordinates, and
// the destructor copies the picture onto Target in one step, so a repaint never flickers. On
// a printer it draws straight onto Target instead (clipped to Rect, with Target's state put
// back afterwards). Target is not owned and must outlive this object. There is no record of a
// bitmap selected before Bitmap: a painter on its own image has none to put back.
class CMemoryDC
{
public:
    // Draws on an image of its own.
    CMemoryDC(QPainter& target, const QRect& rect);
    // Draws on surface, which the caller keeps from one paint to the next: it is made again
    // only when the size or the pixel ratio changes, not on every paint.
    CMemoryDC(QPainter& target, const QRect& rect, QImage& surface);
    ~CMemoryDC();
    CMemoryDC(const CMemoryDC&) = delete;
    CMemoryDC& operator=(const CMemoryDC&) = delete;

    // Where the paint draws: the painter on Bitmap, or Target itself on a printer.
    QPainter& Painter() { return OffScreen ? m_painter : *Target; }

    QRect Rect;
    QImage& Bitmap;
    QPainter* Target;
    bool OffScreen;

private:
    QImage m_ownImage;
    QPainter m_painter;
};
