/*
 * Gives a paint a painter on an image, or on the target itself for a printer. The constructor sets
 * up the surface and the destructor delivers it, so the object's lifetime spans the whole paint.
 */
#include "render/MemoryDC.h"

#include <QPaintDevice>

#include <cmath>

namespace {

bool IsPrinter(const QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    return device != nullptr && device->devType() == QInternal::Printer;
}

qreal PixelRatioOf(const QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    return device != nullptr ? device->devicePixelRatioF() : 1.0;
}

} // namespace

// m_ownImage isn't built yet when passed here; the other constructor only binds the reference, and
// uses the image in its body, once all members exist.
CMemoryDC::CMemoryDC(QPainter& target, const QRect& rect)
    : CMemoryDC(target, rect, m_ownImage)
{
}

CMemoryDC::CMemoryDC(QPainter& target, const QRect& rect, QImage& surface)
    : Rect(rect)
    , Bitmap(surface)
    , Target(&target)
    , OffScreen(!IsPrinter(target))
{
    if (!OffScreen) {
        Target->save();
        Target->setClipRect(Rect, Qt::IntersectClip);
        return;
    }
    // Sized in device pixels, so that a high-density screen gets a sharp picture.
    const qreal ratio = PixelRatioOf(target);
    // Rounded up so that a fractional ratio loses no edge: 101 pixels at 1.5 make 152.
    const QSize size(static_cast<int>(std::ceil(Rect.width() * ratio)),
        static_cast<int>(std::ceil(Rect.height() * ratio)));
    if (Bitmap.size() != size || Bitmap.devicePixelRatio() != ratio) {
        Bitmap = QImage(size, QImage::Format_RGB32);
        Bitmap.setDevicePixelRatio(ratio);
    }
    if (Bitmap.isNull())
        return;
    m_painter.begin(&Bitmap);
    // Lets callers draw in the target's coordinates: the rect's top left lands on the image's 0,
    // 0.
    m_painter.translate(-Rect.topLeft());
    m_painter.fillRect(Rect, Target->background().color());
}

CMemoryDC::~CMemoryDC()
{
    if (!OffScreen) {
        Target->restore();
        return;
    }
    // The painter was never begun if the image could not be made; nothing is copied then.
    if (!m_painter.isActive())
        return;
    m_painter.end();
    Target->drawImage(Rect.topLeft(), Bitmap);
}
