#include "document/SkimtrailDoc.h"
#include "view/AgeCaption.h"
#include "view/ScrollRange.h"
#include "view/SkimtrailView.h"

#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sys/stat.h>

namespace {

TEST(ScaleScrollRange, ScalesOnlyRangesAboveTheCap)
{
    const struct
    {
        std::int64_t Pixels;
        std::int32_t Maximum;
        double Scale;
    } cases[] = {
        { 0, 0, 1.0 },
        { 16000, 16000, 1.0 },
        // 16001 / (16001 * 0.0000625) lands just below 16000.
        { 16001, 15999, 16001 * 0.0000625 },
        { 20000, 16000, 1.25 },
        // Two thousand million pixels: far past what an int holds once multiplied out.
        { std::int64_t { 1'000'000'000 } * 16, 16000, 1'000'000.0 },
    };
    for (const auto& c : cases) {
        const ScaledScrollRange range = ScaleScrollRange(c.Pixels);
        EXPECT_EQ(range.Maximum, c.Maximum) << c.Pixels;
        EXPECT_DOUBLE_EQ(range.Scale, c.Scale) << c.Pixels;
    }
}

TEST(AgeCaption, BreaksTheAgeDownIntoMinutesAndHours)
{
    const QString path = QStringLiteral("/var/log/app.log");
    const struct
    {
        long Elapsed;
        const char* Caption;
    } cases[] = {
        { 1, "/var/log/app.log, Last Modified: 1 Seconds ago" },
        { 59, "/var/log/app.log, Last Modified: 59 Seconds ago" },
        { 60, "/var/log/app.log, Last Modified: 60 Seconds ago (1 min: 0 sec)" },
        { 3599, "/var/log/app.log, Last Modified: 3599 Seconds ago (59 min: 59 sec)" },
        { 3600, "/var/log/app.log, Last Modified: 3600 Seconds ago (1 Hour: 0 min: 0 sec)" },
        { 3661, "/var/log/app.log, Last Modified: 3661 Seconds ago (1 Hour: 1 min: 1 sec)" },
        { 90000, "/var/log/app.log, Last Modified: 90000 Seconds ago (25 Hour: 0 min: 0 sec)" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatAgeCaption(path, c.Elapsed), QString::fromUtf8(c.Caption)) << c.Elapsed;
}

TEST(AgeCaption, NoAgeYetOrAClockSetBackKeepsTheCaption)
{
    for (const long elapsed : { 0L, -1L, -86400L })
        EXPECT_EQ(FormatAgeCaption(QStringLiteral("a.log"), elapsed), std::nullopt) << elapsed;
}

TEST(AgeCaption, PathsAreTakenAsTheyAre)
{
    EXPECT_EQ(NowCaption(QString()), QStringLiteral(", Last Modified: Now"));
    // A path that looks like a format must not be read as one.
    EXPECT_EQ(NowCaption(QStringLiteral("/tmp/%s %i.log")),
        QStringLiteral("/tmp/%s %i.log, Last Modified: Now"));
    EXPECT_EQ(FormatAgeCaption(QStringLiteral("/tmp/\u00e9t\u00e9.log"), 5),
        QStringLiteral("/tmp/\u00e9t\u00e9.log, Last Modified: 5 Seconds ago"));
}

TEST(AgeCaption, PathSaysWhatIsHeldAndWhetherTheFileIsThere)
{
    constexpr std::int64_t MIB = std::int64_t { 1 } << 20;
    const QString path = QStringLiteral("/var/log/app.log");
    const struct
    {
        std::int64_t Held;
        bool Deleted;
        const char* Shown;
    } cases[] = {
        { 0, false, "/var/log/app.log" },
        { 0, true, "/var/log/app.log (deleted)" },
        // The store's limit, just under 2 GiB, is what the default cap holds.
        { 2147483646, false, "/var/log/app.log (last 2.0 GiB)" },
        { 1536 * MIB, false, "/var/log/app.log (last 1.5 GiB)" },
        { 1024 * MIB, false, "/var/log/app.log (last 1.0 GiB)" },
        { 1023 * MIB, false, "/var/log/app.log (last 1023 MiB)" },
        { 3 * MIB, true, "/var/log/app.log (last 3 MiB) (deleted)" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CaptionPath(path, c.Held, c.Deleted), QString::fromUtf8(c.Shown)) << c.Shown;
    EXPECT_EQ(ReadingText(path, 37), QStringLiteral("Reading /var/log/app.log ... 37%"));
}

// A log still being read shows its progress in place of the text; polling waits for the
// read, and closing the view and its document while it runs ends the read.
TEST(ReadingView, ShowsProgressUntilTheTextArrives)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("large.log"));
    QByteArray text;
    for (int i = 0; text.size() < (40 << 20); ++i)
        text += "2024-05-01 a line of the log, number " + QByteArray::number(i) + '\n';
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(text), text.size());
    }
    for (const bool closedEarly : { false, true }) {
        SCOPED_TRACE(closedEarly ? "closed while reading" : "read to its end");
        auto doc = std::make_unique<CSkimtrailDoc>();
        doc->BackgroundAfterMs = 0;
        ASSERT_TRUE(doc->OnOpenDocument(path));
        ASSERT_TRUE(doc->IsReading());
        auto view = std::make_unique<CSkimtrailView>(doc.get());
        view->resize(400, 300);
        doc->ReadAppended();
        const QImage reading = view->grab().toImage();
        EXPECT_EQ(doc->Store.TextSize(), 0);
        if (closedEarly) {
            view.reset();
            doc.reset();
            QCoreApplication::processEvents();
            continue;
        }
        QSignalSpy done(doc.get(), &CSkimtrailDoc::FirstReadDone);
        ASSERT_TRUE(done.wait(60000));
        EXPECT_EQ(doc->Store.TextSize(), text.size());
        EXPECT_NE(view->grab().toImage(), reading) << "the text replaces the progress";
    }
}

// The bars are laid out as soon as the view has a size, before its first paint: they leave
// room for the line numbers already, so that the paint need not measure every line again.
TEST(BarsBeforeThePaint, LeaveRoomForTheLineNumbers)
{
    CSkimtrailDoc doc;
    QByteArray text;
    for (int i = 0; i < 200; ++i)
        text += "a line of the log, number " + QByteArray::number(i) + '\n';
    text += QByteArray(300, 'w') + '\n';
    ASSERT_TRUE(doc.Store.Append(text.constData(), static_cast<std::int32_t>(text.size())));
    QWidget host;
    auto* view = new CSkimtrailView(&doc, &host);
    host.resize(400, 300);
    view->setGeometry(0, 0, 400, 300);
    // Showing it hands the view its size at once; the paint comes later.
    host.show();
    ASSERT_GT(view->Renderer.LineHeight, 0) << "the font is measured before the first paint";
    const int horzMaximum = view->HorzScrollBar->maximum();
    const int horzPage = view->HorzScrollBar->pageStep();
    ASSERT_GT(horzMaximum, 0) << "the long line does not fit";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    view->repaint();
    ASSERT_GT(view->Renderer.GutterWidth, 0);
    EXPECT_EQ(view->HorzScrollBar->maximum(), horzMaximum);
    EXPECT_EQ(view->HorzScrollBar->pageStep(), horzPage);
}

} // namespace
