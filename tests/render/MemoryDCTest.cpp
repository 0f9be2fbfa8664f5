/*
 * Checks the drawing surface that collects a paint off screen and copies it to the target when it
 * is destroyed, and that draws directly when the target is a printer. The inner scopes matter: the
 * expectations after them rely on the destructor having run.
 */
#include "render/MemoryDC.h"

#include "PaintTestSupport.h"

#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(MemoryDC, DrawsOffScreenInTargetCoordinatesAndCopiesOnceAtTheEnd)
{
    QImage target(100, 80, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter painter(&target);
    painter.setBackground(QColor(Qt::blue));
    const QRect area(10, 20, 50, 40);
    {
        CMemoryDC memory(painter, area);
        EXPECT_TRUE(memory.OffScreen);
        EXPECT_EQ(memory.Bitmap.size(), area.size());
        memory.Painter().fillRect(QRect(10, 20, 5, 5), Qt::red);
        EXPECT_EQ(target.pixel(10, 20), qRgb(255, 255, 255));
    }
    EXPECT_EQ(target.pixel(10, 20), qRgb(255, 0, 0));
    // The area's last pixel, 10 + 50 - 1 and 20 + 40 - 1, holds the painter's background; (60, 60)
    // lies just outside and stays white.
    EXPECT_EQ(target.pixel(59, 59), qRgb(0, 0, 255));
    EXPECT_EQ(target.pixel(60, 60), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixel(9, 20), qRgb(255, 255, 255));
}

TEST(MemoryDC, KeepsASurfaceOfTheSameSizeAndMakesItAgainForAnother)
{
    QImage target(100, 80, QImage::Format_RGB32);
    QPainter painter(&target);
    painter.setBackground(QColor(Qt::blue));
    QImage surface;
    // Returns the address of the pixel data, which shows whether the caller's image was kept or
    // allocated again.
    const auto paint = [&](const QRect& area) {
        CMemoryDC memory(painter, area, surface);
        EXPECT_EQ(&memory.Bitmap, &surface);
        return surface.constBits();
    };
    const uchar* first = paint(QRect(0, 0, 50, 40));
    {
        CMemoryDC memory(painter, QRect(0, 0, 50, 40), surface);
        memory.Painter().fillRect(QRect(0, 0, 5, 5), Qt::red);
    }
    EXPECT_EQ(paint(QRect(10, 10, 50, 40)), first)
        << "a paint of the same size draws on the same image";
    EXPECT_EQ(target.pixel(10, 10), qRgb(0, 0, 255)) << "what the last paint drew is gone";
    // Another width no longer fits the kept image, so it has to be made again at the new size.
    paint(QRect(0, 0, 60, 40));
    EXPECT_EQ(surface.size(), QSize(60, 40));
}

TEST(MemoryDC, DrawsStraightOntoAPrinterAndPutsItsStateBack)
{
    QTemporaryDir folder;
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(QStringLiteral("log.pdf")));
    QPainter painter(&printer);
    const QFont before = painter.font();
    {
        CMemoryDC memory(painter, QRect(0, 0, 200, 100));
        EXPECT_FALSE(memory.OffScreen);
        EXPECT_EQ(&memory.Painter(), &painter);
        EXPECT_TRUE(painter.hasClipping());
        memory.Painter().setFont(QFont(QStringLiteral("serif")));
    }
    EXPECT_FALSE(painter.hasClipping());
    EXPECT_EQ(painter.font(), before);

    PaintFixture fixture;
    fixture.LoadSettled("printed\tline\n");
    fixture.renderer.Paint(painter, QRect(0, 0, 400, 200), fixture.store);
    // Ending the painter completes the PDF, so the size of the file is read only afterwards.
    EXPECT_TRUE(painter.end());
    EXPECT_GT(QFileInfo(folder.filePath(QStringLiteral("log.pdf"))).size(), 0);
}

} // namespace
