/*
 * Scrolls a view over three million lines, where one position of the vertical bar covers more than
 * a hundred pixels, and checks that the text still lands on the exact pixel. The fixture fills the
 * store directly and paints once; the tests then move the bar, send wheel events, append lines or
 * drop the oldest ones, and read the outcome from the renderer's last painted input. Positions are
 * only as fresh as that paint, so a change to the store needs a repaint before the painted
 * position is checked.
 */
#include "document/SkimtrailDoc.h"
#include "textstore/TextStore.h"
#include "view/SkimtrailView.h"

#include <QLocale>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace {

// A view of a store of millions of short lines, filled without a file: the bars' ranges are
// scaled far beyond one position per line.
class BigLogView : public ::testing::Test
{
protected:
    static constexpr int kLines = 3'000'000;

    void SetUp() override
    {
        AppendLines(kLines);
        m_view = new CSkimtrailView(&m_doc, &m_host);
        Resize(300);
        m_host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_host));
        // The tests read the renderer's last input, so one paint must be complete before they
        // start.
        m_view->repaint();
        ASSERT_GT(Renderer().LineHeight, 0);
        ASSERT_GT(m_view->VertScale(), 100.0);
    }

    // Lines of their own file's number, seven digits each.
    void AppendLines(int count)
    {
        std::string text;
        // Seven digits and a line break make 8 bytes a line, 24,000,000 for the first fill. The
        // byte counts given to DropOldest below rely on this size.
        text.reserve(static_cast<std::size_t>(count) * 8);
        char line[16];
        for (int i = 0; i < count; ++i) {
            // The number runs on across calls, so a line's text still identifies it after older
            // lines are dropped and its index in the store has changed.
            std::snprintf(line, sizeof line, "%07d\n", m_nextLine++);
            text += line;
        }
        ASSERT_TRUE(m_doc.Store.Append(text.data(), static_cast<std::int32_t>(text.size())));
    }

    std::string TopLineText()
    {
        // The index comes from the last paint but is looked up in the store as it is now. After a
        // drop, repaint first, or this reads a different line.
        const LineEntry line = m_doc.Store.Entry(Renderer().LastInput().FirstLine);
        return std::string(m_doc.Store.TextRange(line.Offset, line.Length));
    }

    void Resize(int height)
    {
        m_host.resize(400, height);
        m_view->setGeometry(0, 0, 400, height);
        m_view->repaint();
    }

    void Wheel(int delta)
    {
        const QPointF at(m_view->width() / 2.0, m_view->height() / 2.0);
        // The pixel delta is left null, so the movement is carried by the angle delta alone, where
        // 120 is one notch.
        QWheelEvent event(at, m_view->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_view, &event);
    }

    // How far the top of the text is scrolled, in pixels, as last painted.
    std::int64_t TopPixel()
    {
        return std::int64_t { Renderer().LastInput().FirstLine } * Renderer().LineHeight
            - Renderer().LastInput().FirstLineY;
    }

    CLogRenderer& Renderer() { return m_view->Renderer; }
    QScrollBar* Vert() { return m_view->VertScrollBar; }

    // Declared before the host, so it is destroyed after it: the host deletes its child view
    // first, while the document that view was given still exists.
    CSkimtrailDoc m_doc;
    QWidget m_host;
    CSkimtrailView* m_view = nullptr;
    int m_nextLine = 1;
};

TEST_F(BigLogView, AtTheBarsMaximumTheLastLineShowsWholeAtAnyHeight)
{
    for (const int height : { 120, 200, 301, 457, 613, 777, 1000 }) {
        SCOPED_TRACE(height);
        Resize(height);
        // Resizing alone must keep the view at the end; nothing here moves the bar back down.
        ASSERT_EQ(Vert()->value(), Vert()->maximum());
        const std::int64_t lastRowY = Renderer().LastInput().FirstLineY
            + (std::int64_t { m_doc.Store.LineCount } - 1 - Renderer().LastInput().FirstLine)
                * Renderer().LineHeight;
        EXPECT_GE(lastRowY, 0);
        EXPECT_LE(lastRowY + Renderer().LineHeight, m_view->height());
        // No row below the last line is wasted either.
        EXPECT_GT(lastRowY + 2 * Renderer().LineHeight, m_view->height());

        // Dragged there from the top, too.
        Vert()->triggerAction(QAbstractSlider::SliderToMinimum);
        // There is no repaint in between: the check relies on the view having painted by the time
        // triggerAction returns.
        ASSERT_EQ(Renderer().LastInput().FirstLine, 0);
        Vert()->triggerAction(QAbstractSlider::SliderToMaximum);
        // The division counts whole rows only. At height 301 with 16-pixel lines, 18 rows fit, so
        // the top is 18 lines before the end and 13 pixels stay free at the bottom.
        EXPECT_EQ(TopPixel(),
            (std::int64_t { m_doc.Store.LineCount } - height / Renderer().LineHeight)
                * Renderer().LineHeight);
    }
}

TEST_F(BigLogView, ArrowsPagesAndTheWheelMoveAsInASmallLog)
{
    const std::int64_t lineHeight = Renderer().LineHeight;
    const struct
    {
        const char* Name;
        QAbstractSlider::SliderAction Action;
        int WheelDelta;
        // In pixels, positive towards the end of the log. A wheel notch up has a positive delta
        // but moves the top back, hence the opposite signs.
        std::int64_t Moved;
    } cases[] = {
        { "down arrow", QAbstractSlider::SliderSingleStepAdd, 0, lineHeight },
        { "up arrow", QAbstractSlider::SliderSingleStepSub, 0, -lineHeight },
        { "trough below the thumb", QAbstractSlider::SliderPageStepAdd, 0, 5 * lineHeight },
        { "trough above the thumb", QAbstractSlider::SliderPageStepSub, 0, -5 * lineHeight },
        { "wheel notch up", QAbstractSlider::SliderNoAction, 120, -120 },
        { "wheel notch down", QAbstractSlider::SliderNoAction, -120, 120 },
    };
    // The second start is near the end but leaves room to move: with 16-pixel lines the view shows
    // 18 rows, so over 20 lines remain below and a page of 5 is not cut short.
    for (const std::int64_t line : { std::int64_t { 1'234'567 }, std::int64_t { kLines } - 40 }) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.Name << " from line " << line);
            m_view->GoToLine(line);
            const std::int64_t before = TopPixel();
            ASSERT_EQ(before, (line - 1) * lineHeight);
            if (c.WheelDelta != 0)
                Wheel(c.WheelDelta);
            else
                Vert()->triggerAction(c.Action);
            // Compared in painted pixels, not bar values: a single line is less than one bar
            // position, so the bar's value may not change at all.
            EXPECT_EQ(TopPixel(), before + c.Moved);
        }
    }
}

TEST_F(BigLogView, AHeldViewKeepsItsTextWhileLinesArriveAndOldOnesAreDropped)
{
    for (int click = 0; click < 40; ++click)
        Vert()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    const std::int32_t first = Renderer().LastInput().FirstLine;
    const std::int32_t firstY = Renderer().LastInput().FirstLineY;
    const std::string text = TopLineText();
    // Forty single steps up from the end must be exactly forty lines, with no rounding to the
    // bar's coarse positions.
    ASSERT_EQ(first + 40 + m_view->height() / Renderer().LineHeight, m_doc.Store.LineCount);
    const QString held = m_view->FollowStateText();
    EXPECT_EQ(held, QStringLiteral("Held at line %1").arg(first + 1));

    AppendLines(20'000);
    m_view->repaint();
    EXPECT_EQ(Renderer().LastInput().FirstLine, first);
    EXPECT_EQ(Renderer().LastInput().FirstLineY, firstY);
    EXPECT_EQ(TopLineText(), text);
    EXPECT_LT(Vert()->value(), Vert()->maximum());
    EXPECT_FALSE(m_view->IsFollowing());

    // The store let its oldest lines go: the same text is that many lines nearer its top,
    // and still has the file's own line number.
    QSignalSpy told(m_view, &CSkimtrailView::StatusMessage);
    ASSERT_GT(m_doc.Store.DropOldest(5'000 * 8), 0);
    const std::int64_t dropped = m_doc.Store.DroppedLines;
    // The store may drop more than was asked for, so the later checks use the count it reports,
    // not 5,000.
    ASSERT_GE(dropped, 5'000);
    m_view->repaint();
    EXPECT_EQ(Renderer().LastInput().FirstLine, first - dropped);
    EXPECT_EQ(Renderer().LastInput().FirstLineY, firstY);
    EXPECT_EQ(TopLineText(), text);
    EXPECT_EQ(m_view->FollowStateText(), held);
    EXPECT_EQ(told.count(), 0) << "nothing shown was dropped";

    // Everything shown was dropped: the view holds at the top of what is left, and says why.
    ASSERT_GT(m_doc.Store.DropOldest((first - static_cast<std::int32_t>(dropped) + 100) * 8), 0);
    m_view->repaint();
    EXPECT_EQ(Renderer().LastInput().FirstLine, 0);
    EXPECT_EQ(Renderer().LastInput().FirstLineY, 0);
    EXPECT_FALSE(m_view->IsFollowing());
    ASSERT_EQ(told.count(), 1);
    // The message names only the lines of this second drop, counted from 1 in the file. In the
    // same example that is 5,001 to 3,000,000.
    EXPECT_EQ(told.at(0).at(0).toString(),
        QStringLiteral("Lines %1 to %2 were dropped to stay within the 2.0 GiB memory budget")
            .arg(QLocale(QLocale::English).toString(dropped + 1),
                QLocale(QLocale::English).toString(m_doc.Store.DroppedLines)));
}

TEST_F(BigLogView, AViewAtTheBottomStaysThereAsTheLogGrowsAndDrops)
{
    Vert()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    ASSERT_FALSE(m_view->IsFollowing());
    // Stepping back onto the end is enough to resume following.
    Vert()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ASSERT_TRUE(m_view->IsFollowing());
    EXPECT_EQ(m_view->FollowStateText(), QStringLiteral("Following"));

    AppendLines(20'000);
    ASSERT_GT(m_doc.Store.DropOldest(1'000 * 8), 0);
    // One paint has to take in both the appended and the dropped lines.
    m_view->repaint();
    EXPECT_EQ(Vert()->value(), Vert()->maximum());
    EXPECT_EQ(Renderer().LastInput().FirstLine + m_view->height() / Renderer().LineHeight,
        m_doc.Store.LineCount);
    EXPECT_TRUE(m_view->IsFollowing());
}

} // namespace
