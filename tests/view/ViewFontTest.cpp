// The log view in the user's font: its rows, gutter, wrap and hit tests follow the font's size,
// its tabs the tab width, and a zoom reaches every open view at once.
#include "settings/ViewFont.h"

#include "ShownViewFixture.h"
#include "render/CellLayout.h"
#include "render/LinePainter.h"
#include "settings/UserSettings.h"
#include "textstore/TextStore.h"

#include <QFontMetrics>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>

#include <memory>

namespace {

QByteArray NumberedLines(int count, int width)
{
    QByteArray text;
    for (int i = 0; i < count; ++i) {
        QByteArray line = QByteArray("line ") + QByteArray::number(i).rightJustified(6, '0');
        text += line.leftJustified(width, '.') + '\n';
    }
    return text;
}

// Takes the default font with only its size and tab width replaced and writes it to the settings.
// The write alone is not relied on to reach open views: AnnounceChosen has to follow it.
void ChooseFont(int pixels, int tabWidth = 8)
{
    SDisplayFont font = DefaultViewFont();
    font.PixelSize = pixels;
    font.TabSize = tabWidth;
    WriteChosenFont(font);
    CViewFont::Instance().AnnounceChosen();
}

class ViewFontTest : public ShownViewFixture
{
protected:
    // Cleared before and after each test, because ChooseFont writes to the user settings and its
    // font would otherwise carry over into the next test.
    void SetUp() override { OpenUserSettings().clear(); }
    void TearDown() override { OpenUserSettings().clear(); }

    CLogRenderer& Renderer() { return m_view->Renderer; }

    // The rows the first line wraps into at the view's width.
    std::size_t RowsOfFirstLine()
    {
        const CLogRenderer& renderer = Renderer();
        return renderer.Wrap
            .RowStarts(m_doc.Store, 0, CellMetricsOf(renderer),
                renderer.WrapWidth(m_view->width() - m_view->VertScrollBar->width()))
            .size();
    }
};

// Plain copies of the renderer's numbers. The renderer is changed in place by the next ChooseFont,
// so a reference kept from before would show the new values on both sides of the comparison.
struct Measured
{
    int LineHeight;
    int CharWidth;
    int GutterWidth;
    std::size_t WrappedRows;
};

TEST_F(ViewFontTest, RowsGutterWrapAndHitsFollowTheSizeChosen)
{
    ChooseFont(12);
    Open(NumberedLines(300, 120), { 500, 300 });
    m_view->SetWordWrap(true);
    m_view->repaint();
    const Measured small { Renderer().LineHeight, Renderer().CharWidth, Renderer().GutterWidth,
        RowsOfFirstLine() };

    // Nothing repaints between this call and the measuring below, so the announcement itself has
    // to bring the renderer's metrics up to date.
    ChooseFont(24);
    const Measured large { Renderer().LineHeight, Renderer().CharWidth, Renderer().GutterWidth,
        RowsOfFirstLine() };
    // Size, style hint and hinting all influence the metrics, so this font must be set up like the
    // renderer's for the exact height comparison to hold. The other measures are only compared as
    // larger or smaller.
    QFont expected(DefaultViewFont().Family);
    expected.setPixelSize(24);
    expected.setStyleHint(QFont::TypeWriter);
    expected.setHintingPreference(QFont::PreferFullHinting);
    EXPECT_EQ(large.LineHeight, QFontMetrics(expected).height());
    EXPECT_GT(large.LineHeight, small.LineHeight);
    EXPECT_GT(large.CharWidth, small.CharWidth);
    EXPECT_GT(large.GutterWidth, small.GutterWidth);
    EXPECT_GT(large.WrappedRows, small.WrappedRows);
    // Still at the end: the larger rows did not leave the view behind.
    EXPECT_TRUE(m_view->IsFollowing());

    // A double click tags the line whose row, at the new height, is under the pointer.
    m_view->SetWordWrap(false);
    // LastInput describes the last paint, so the unwrapped layout has to be painted before the
    // click position is taken from it.
    m_view->repaint();
    const PaintInput& shown = Renderer().LastInput();
    // The middle of the fourth row shown: at a line height of 28 this is 84 + 14 = 98 pixels below
    // FirstLineY. Without wrap that row is line FirstLine + 3.
    const int y = shown.FirstLineY + 3 * large.LineHeight + large.LineHeight / 2;
    QTest::mouseDClick(m_view, Qt::LeftButton, {}, QPoint(large.GutterWidth + large.CharWidth, y));
    EXPECT_EQ(m_doc.Store.CountMarked(MARK_TAG), 1);
    EXPECT_NE(m_doc.Store.LineMarks(shown.FirstLine + 3) & MARK_TAG, 0u);
}

TEST_F(ViewFontTest, AHeldViewKeepsItsTopLineAcrossAZoom)
{
    Open(NumberedLines(300, 20));
    // Leaves the end first, as a following view would take a new top line when larger rows make
    // fewer of them fit.
    m_view->ScrollByLines(-100);
    const std::int32_t top = m_view->TopLine();
    ASSERT_FALSE(m_view->IsFollowing());
    CViewFont::Instance().ZoomBy(6);
    EXPECT_EQ(m_view->TopLine(), top);
    EXPECT_FALSE(m_view->IsFollowing());
}

TEST_F(ViewFontTest, TabsSpanTheChosenWidth)
{
    for (const int width : { 4, 8 }) {
        SCOPED_TRACE(width);
        ChooseFont(14, width);
        Open("\t\tx\n");
        // Three bytes: byte 1 is the second tab and byte 2 the "x", so the difference of their
        // positions is that tab's width, such as 4 * 9 = 36 pixels for cells of 9.
        const auto* text = reinterpret_cast<const unsigned char*>(m_doc.Store.LineText(0).data());
        const SCellMetrics metrics = CellMetricsOf(Renderer());
        // The first tab reaches the first stop past the gutter; the second spans a whole width.
        EXPECT_EQ(XOfByte(metrics, text, 3, 2) - XOfByte(metrics, text, 3, 1),
            std::int64_t { width } * Renderer().CharWidth);
        delete m_view;
    }
}

TEST_F(ViewFontTest, CtrlWheelZoomsEveryViewAndTheZoomIsKeptForTheNextOne)
{
    Open(NumberedLines(50, 20));
    CSkimtrailDoc otherDoc;
    ASSERT_TRUE(otherDoc.OnOpenDocument(m_path));
    // Declared after otherDoc and so destroyed before it, which takes the child view away while
    // its document still exists.
    QWidget otherHost;
    auto* other = new CSkimtrailView(&otherDoc, &otherHost);
    ASSERT_TRUE(ShowAndPaint(otherHost, *other, { 300, 200 }));
    const int before = other->Renderer.LineHeight;
    ASSERT_EQ(Renderer().LineHeight, before);

    const auto ctrlWheel = [this](int delta) {
        const QPointF at(m_view->width() / 2.0, m_view->height() / 2.0);
        QWheelEvent event(at, m_view->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
            Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_view, &event);
    };
    m_view->ScrollByLines(-10);
    const std::int32_t top = m_view->TopLine();
    // Half notches add up to one.
    ctrlWheel(60);
    EXPECT_EQ(other->Renderer.LineHeight, before);
    ctrlWheel(60);
    // Two more notches of 120, so with the two halves the zoom is three steps of one pixel each.
    ctrlWheel(240);
    EXPECT_GT(other->Renderer.LineHeight, before);
    EXPECT_EQ(Renderer().LineHeight, other->Renderer.LineHeight);
    EXPECT_EQ(Renderer().FontInUse().PixelSize, DefaultViewFont().PixelSize + 3);
    // The wheel zoomed and did not scroll.
    EXPECT_EQ(m_view->TopLine(), top);

    CSkimtrailDoc laterDoc;
    ASSERT_TRUE(laterDoc.OnOpenDocument(m_path));
    // Built after the zoom and never shown, so its size can only come from the shared zoom at
    // construction, and later from the reset reaching it.
    const CSkimtrailView later(&laterDoc);
    EXPECT_EQ(later.Renderer.FontInUse().PixelSize, DefaultViewFont().PixelSize + 3);

    CViewFont::Instance().ResetZoom();
    EXPECT_EQ(other->Renderer.LineHeight, before);
    EXPECT_EQ(later.Renderer.FontInUse().PixelSize, DefaultViewFont().PixelSize);
}

} // namespace
