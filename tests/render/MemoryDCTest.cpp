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
    EXPECT_EQ(target.pixel(59, 59), qRgb(0, 0, 255));
    EXPECT_EQ(target.pixel(60, 60), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixel(9, 20), qRgb(255, 255, 255));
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
    EXPECT_TRUE(painter.end());
    EXPECT_GT(QFileInfo(folder.filePath(QStringLiteral("log.pdf"))).size(), 0);
}

} // namespace
