/*
 * Checks the log view as a whole: its scroll bars, following the end, keys and wheel, finding,
 * tags, colours, menus and line numbers. Each test opens a log in a shown view, acts on it by
 * events or commands, and reads the result from the store, the bars or the input the renderer last
 * painted. Modal boxes and menus are answered from a timer, since they block the code that opens
 * them. Lines in the store count from 0, while the numbers shown to the user count from 1.
 */
#include "view/SkimtrailView.h"

#include "ShownViewFixture.h"
#include "document/SkimtrailDoc.h"
#include "find/FindDlg.h"
#include "find/FindRequest.h"
#include "render/CellLayout.h"
#include "render/GutterColumn.h"
#include "render/LinePainter.h"
#include "resources/ResourceIds.h"
#include "settings/SettingsDlg.h"
#include "settings/SettingsKey.h"
#include "support/OtherColor.h"
#include "textstore/TextStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <cstdint>
#include <ctime>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <vector>

namespace {

// `count` lines numbered from `first`, each "line NNNNNN" padded with dots to `width` bytes.
QByteArray Lines(int first, int count, int width = 0)
{
    QByteArray text;
    for (int i = first; i < first + count; ++i) {
        QByteArray line = QByteArray("line ") + QByteArray::number(i).rightJustified(6, '0');
        // The text alone is 11 bytes, so a width up to 11 adds nothing. With a width of 300 the
        // line is wider than any view used here and brings up the horizontal bar.
        if (line.size() < width)
            line.append(QByteArray(width - line.size(), '.'));
        text += line + '\n';
    }
    return text;
}

// What a message box raised during a find looked like.
struct SeenBox
{
    QString Title;
    QString Text;
    QMessageBox::StandardButtons Buttons;
    QMessageBox::Icon Icon;
    // How much wider than its title the box came out, title bar buttons left aside.
    int RoomBesideTitle;
};

// The shown view.
class ViewTest : public ShownViewFixture
{
protected:
    // This changes the file only. The document takes the new bytes in when the test calls
    // ReadAppended.
    void Append(const QByteArray& bytes) { WriteFile(bytes, QIODevice::Append); }

    // Opens content written to a file of the given name in a document of the test's own.
    void OpenAside(CSkimtrailDoc& document, const char* name, const QByteArray& content)
    {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(content), content.size());
        // Closing writes out what QFile still buffers; otherwise the document could open a file
        // that is still short.
        file.close();
        ASSERT_TRUE(document.OnOpenDocument(path));
    }

    void Resize(QSize size)
    {
        m_host.resize(size);
        m_view->setGeometry(QRect(QPoint(0, 0), size));
        // Painted at once, since the tests read the renderer's last input straight after and would
        // otherwise see the one for the old size.
        m_view->repaint();
    }

    void Wheel(int delta, QWidget* target)
    {
        // The pointer is at the centre of the target, which is either the view or one of its bars.
        // The pixel delta is left empty and only the angle delta is set, as a plain notched wheel
        // does.
        const QPointF at(target->width() / 2.0, target->height() / 2.0);
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    }

    // Runs start(); the first pop-up menu or modal window of type T that it opens is handed
    // to answer(), which must close it. False when none opened.
    template <typename T>
    static bool Answer(const std::function<void()>& start, const std::function<void(T*)>& answer)
    {
        bool answered = false;
        // A menu or dialog run from start() spins its own event loop, and this timer fires inside
        // it. It keeps firing, so windows that are not a T are passed over until one is.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // A pop-up menu is looked for first, as it can be open on top of a modal window.
            QWidget* open = QApplication::activePopupWidget();
            if (open == nullptr)
                open = QApplication::activeModalWidget();
            auto* wanted = qobject_cast<T*>(open);
            if (wanted == nullptr || answered)
                return;
            // Set before answer() runs: if that processes events, the timer may fire again, and
            // the same window must not be answered twice.
            answered = true;
            answer(wanted);
        });
        watch.start(0);
        start();
        return answered;
    }

    // Sends a find request as the Find dialog does; a message box it raises is read and closed.
    std::optional<SeenBox> SendFind(const char* text, std::uint32_t flags)
    {
        std::optional<SeenBox> seen;
        // With no box raised, Answer returns once the find is done and the result stays empty,
        // which is how the tests tell a hit from a miss.
        Answer<QMessageBox>([&] { m_view->FindHandler()(QByteArray(text), flags); },
            [&](QMessageBox* box) {
                // Four times the title bar's height is set aside for the buttons and icon in it,
                // so what remains of the width can be compared with the title's text.
                const int buttons
                    = 4 * box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box);
                seen = SeenBox { box->windowTitle(), box->text(), box->standardButtons(),
                    box->icon(),
                    box->width() - box->fontMetrics().horizontalAdvance(box->windowTitle())
                        - buttons };
                box->button(QMessageBox::Ok)->click();
            });
        return seen;
    }

    CLogRenderer& Renderer() { return m_view->Renderer; }
    // The bars are found by object name, so renaming them in the view makes these return null.
    QScrollBar* Vert() { return m_view->findChild<QScrollBar*>(QStringLiteral("VertScrollBar")); }
    QScrollBar* Horz() { return m_view->findChild<QScrollBar*>(QStringLiteral("HorzScrollBar")); }
    int Extent() { return m_view->style()->pixelMetric(QStyle::PM_ScrollBarExtent); }
};

TEST_F(ViewTest, AFileThatFitsShowsNoBars)
{
    Open(Lines(0, 3));
    EXPECT_TRUE(Vert()->isHidden());
    EXPECT_TRUE(Horz()->isHidden());
    EXPECT_EQ(Renderer().LastInput().FirstLine, 0);
    EXPECT_EQ(Renderer().LastInput().FirstLineY, 0);
    // No bar: the wheel has nothing to move.
    Wheel(-120, m_view);
    EXPECT_EQ(Renderer().LastInput().FirstLine, 0);
}

// The 3000 lines need more pixels than the bar's range may have, so the range is capped at 16000
// and a scale above 1 turns bar positions into pixels.
TEST_F(ViewTest, ALongFileOpensAtItsEndOnAScaledRange)
{
    Open(Lines(0, 3000));
    ASSERT_FALSE(Vert()->isHidden());
    EXPECT_EQ(Vert()->value(), Vert()->maximum());
    EXPECT_LE(Vert()->maximum(), 16000);
    EXPECT_GT(m_view->VertScale(), 1.0);
    // Rounded up, so a row cut off at the bottom counts as drawn. FirstLineY is zero or negative,
    // and subtracting it adds the part of the top row that is scrolled off.
    const int rowsDrawn
        = (m_view->height() - Renderer().LastInput().FirstLineY + Renderer().LineHeight - 1)
        / Renderer().LineHeight;
    EXPECT_GE(Renderer().LastInput().FirstLine + rowsDrawn, m_doc.Store.LineCount);
}

TEST_F(ViewTest, TheFirstPictureAlreadyShowsTheBarsAndALongLogAtItsEnd)
{
    const struct
    {
        const char* name;
        QByteArray content;
        bool vertical;
        bool horizontal;
    } cases[] = {
        { "short", Lines(0, 3), false, false },
        { "long", Lines(0, 500), true, false },
        { "long and wide", Lines(0, 500, 300), true, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSkimtrailDoc document;
        ASSERT_NO_FATAL_FAILURE(OpenAside(document, c.name, c.content));
        CSkimtrailView view(&document);
        view.resize(400, 300);

        // Nothing has been painted before this picture.
        view.grab();
        const CLogRenderer& renderer = view.Renderer;
        ASSERT_GT(renderer.LineHeight, 0);
        EXPECT_EQ(!view.VertScrollBar->isHidden(), c.vertical);
        EXPECT_EQ(!view.HorzScrollBar->isHidden(), c.horizontal);
        EXPECT_EQ(view.VertScrollBar->value(), view.VertScrollBar->maximum());
        const int rows = view.height() / renderer.LineHeight;
        EXPECT_EQ(renderer.LastInput().FirstLine > 0, c.vertical);
        // One line of slack, because both terms round down. With 501 lines and room for 20.5 rows,
        // the top is at 480.5; that makes 480 + 20 = 500.
        EXPECT_GE(renderer.LastInput().FirstLine + rows, document.Store.LineCount - 1);
    }
}

TEST_F(ViewTest, FollowsTheEndOnlyWhileAtTheBottom)
{
    Open(Lines(0, 100));
    const int lineHeight = Renderer().LineHeight;
    const int maximumBefore = Vert()->maximum();

    Append(Lines(100, 20));
    m_doc.ReadAppended();
    // The range is still unscaled at this length, so 20 more lines add exactly 20 line heights.
    EXPECT_EQ(Vert()->maximum(), maximumBefore + 20 * lineHeight);
    EXPECT_EQ(Vert()->value(), Vert()->maximum());

    // A delta of 1 moves the view up by one pixel, the smallest step away from the bottom. That is
    // already enough to stop following, so the next lines extend the range but leave the position.
    Wheel(1, m_view);
    const int keptPosition = Vert()->value();
    ASSERT_EQ(keptPosition, Vert()->maximum() - 1);
    Append(Lines(120, 20));
    m_doc.ReadAppended();
    EXPECT_EQ(Vert()->value(), keptPosition);
    EXPECT_GT(Vert()->maximum(), keptPosition + 1);
}

TEST_F(ViewTest, TheWheelMovesByItsDeltaTowardTheTopWhenPositive)
{
    Open(Lines(0, 200));
    const int middle = Vert()->maximum() / 2;
    const struct
    {
        const char* Name;
        int Delta;
        bool OverTheBar;
        int Expected;
    } cases[] = {
        { "one notch up", 120, false, middle - 120 },
        { "one notch down", -120, false, middle + 120 },
        { "past the top", 1'000'000, false, 0 },
        { "past the bottom", -1'000'000, false, Vert()->maximum() },
        { "over the bar itself", 120, true, middle - 120 },
    };
    for (const auto& c : cases) {
        // Back to the middle each time, so that no case starts from where the one before it
        // stopped.
        Vert()->setValue(middle);
        Wheel(c.Delta, c.OverTheBar ? static_cast<QWidget*>(Vert()) : m_view);
        EXPECT_EQ(Vert()->value(), c.Expected) << c.Name;
        EXPECT_EQ(Renderer().LastInput().FirstLine, Vert()->value() / Renderer().LineHeight)
            << c.Name;
    }
}

TEST_F(ViewTest, AClickGivesTheKeysToTheLogAndNeverToABar)
{
    Open(Lines(0, 200));
    // Clicking a bar scrolls but must not take the focus, or the arrow keys would go to the bar
    // and no longer to the log.
    QTest::mouseClick(Vert(), Qt::LeftButton, {}, Vert()->rect().center());
    EXPECT_FALSE(Vert()->hasFocus());
    QTest::mouseClick(m_view, Qt::LeftButton, {}, m_view->rect().center());
    EXPECT_TRUE(m_view->hasFocus());
}

TEST_F(ViewTest, KeysMoveByLinesPagesAndColumnsAndToTheEnds)
{
    Open(Lines(0, 400, 300));
    ASSERT_FALSE(Horz()->isHidden());
    // The horizontal bar covers part of the height, so it is taken off before whole rows are
    // counted. Page keys move by this many lines, and the last top line is the line count less
    // these rows.
    const int rows = (m_view->height() + 1 - Extent()) / Renderer().LineHeight;
    const std::int32_t lastTop = m_doc.Store.LineCount - rows;
    const int lastColumn = Horz()->maximum() / Renderer().CharWidth;
    constexpr std::int32_t kLine = 200;
    constexpr std::int32_t kColumn = 20;
    const struct
    {
        const char* Name;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        std::int32_t Line;
        std::int32_t Column;
    } cases[] = {
        { "up", Qt::Key_Up, {}, kLine - 1, kColumn },
        { "down", Qt::Key_Down, {}, kLine + 1, kColumn },
        { "page up", Qt::Key_PageUp, {}, kLine - rows, kColumn },
        { "page down", Qt::Key_PageDown, {}, kLine + rows, kColumn },
        { "ctrl+home", Qt::Key_Home, Qt::ControlModifier, 0, kColumn },
        { "ctrl+end", Qt::Key_End, Qt::ControlModifier, lastTop, kColumn },
        { "left", Qt::Key_Left, {}, kLine, kColumn - 1 },
        { "right", Qt::Key_Right, {}, kLine, kColumn + 1 },
        { "home", Qt::Key_Home, {}, kLine, 0 },
        { "end", Qt::Key_End, {}, kLine, lastColumn },
    };
    for (const auto& c : cases) {
        // GoToLine takes numbers from 1, so kLine + 1 puts index kLine at the top.
        m_view->GoToLine(kLine + 1);
        Horz()->setValue(kColumn * Renderer().CharWidth);
        QTest::keyClick(m_view, c.Key, c.Modifiers);
        EXPECT_EQ(Renderer().LastInput().FirstLine, c.Line) << c.Name;
        EXPECT_EQ(Renderer().LastInput().FirstColumn, c.Column) << c.Name;
        EXPECT_EQ(Vert()->value(), Renderer().LastInput().FirstLine * Renderer().LineHeight)
            << c.Name;
    }
}

TEST_F(ViewTest, EndScrollsTheWidestLineToItsLastCharacter)
{
    // Tabs take more cells than bytes and wide characters fewer: the range follows the cells.
    const struct
    {
        const char* Name;
        QByteArray Line;
    } cases[] = {
        { "plain", QByteArray(120, 'p') + "END" },
        { "tabs", QByteArray("c\t").repeated(60) + "END" },
        { "wide characters", QByteArray("\xe6\x97\xa5").repeated(80) + "END" },
        { "tabs after wide characters", QByteArray("\xe6\x97\xa5\t").repeated(40) + "END" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        CSkimtrailDoc document;
        ASSERT_NO_FATAL_FAILURE(
            OpenAside(document, c.Name, Lines(0, 50) + c.Line + "\n" + Lines(50, 3)));
        CSkimtrailView view(&document);
        view.resize(400, 300);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.repaint();
        ASSERT_FALSE(view.HorzScrollBar->isHidden());
        // From the first column, the farthest scroll by columns ends where End does.
        view.ScrollByColumns(std::numeric_limits<std::int64_t>::max());
        const int farthest = view.HorzScrollBar->value();
        // Home first, so that End has to travel the whole way and not merely stay where the scroll
        // by columns left off.
        QTest::keyClick(&view, Qt::Key_Home);
        QTest::keyClick(&view, Qt::Key_End);
        EXPECT_EQ(view.HorzScrollBar->value(), farthest);

        const CLogRenderer& renderer = view.Renderer;
        const CTextStore& store = document.Store;
        const LineEntry wide = store.Entry(50);
        const auto* text = reinterpret_cast<const unsigned char*>(store.LineText(50).data());
        const std::int64_t lineEnd
            = XOfByte(CellMetricsOf(renderer), text, wide.Length, wide.Length);
        // The x of column 0 in the scrolled text: the first column's x less the width of the
        // columns scrolled past. Adding the gutter and the line's own width gives where its last
        // character ends on screen.
        const std::int64_t origin = renderer.LastInput().FirstColumnX
            - std::int64_t { renderer.CharWidth } * renderer.LastInput().FirstColumn;
        const std::int64_t endOnScreen = renderer.GutterWidth + origin + lineEnd;
        // The last pixel left of the vertical bar. The line must end at or before it, and at most
        // four characters short of it.
        const int right = view.width() - view.style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 1;
        EXPECT_LE(endOnScreen, right);
        // No wide empty stretch after it either.
        EXPECT_GE(endOnScreen, right - 4 * renderer.CharWidth);
    }
}

TEST_F(ViewTest, AViewBroughtToTheBottomByAKeyFollowsTheEndAgain)
{
    Open(Lines(0, 100));
    int next = 100;
    for (const Qt::Key key : { Qt::Key_PageDown, Qt::Key_Down, Qt::Key_End }) {
        SCOPED_TRACE(key);
        // Three lines up leaves the end, and three presses of Down make up for just that. Page
        // Down gets there sooner and must stay at the end for the presses left.
        m_view->ScrollByLines(-3);
        ASSERT_FALSE(m_view->IsFollowing());
        for (int press = 0; press < 3; ++press)
            QTest::keyClick(m_view, key, key == Qt::Key_End ? Qt::ControlModifier : Qt::NoModifier);
        EXPECT_TRUE(m_view->IsFollowing());
        Append(Lines(next, 20));
        next += 20;
        m_doc.ReadAppended();
        EXPECT_EQ(Vert()->value(), Vert()->maximum());
        EXPECT_EQ(Renderer().LastInput().FirstLine + m_view->height() / Renderer().LineHeight,
            m_doc.Store.LineCount);
    }
}

TEST_F(ViewTest, ScrollingByAnyNumberOfLinesOrColumnsStopsAtTheEnds)
{
    Open(Lines(0, 200, 300));
    // Added to a position above zero, kMost would overflow 64 bits, and kLeast has no positive
    // counterpart to negate it to. The view has to stop at its ends even so.
    constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kLeast = std::numeric_limits<std::int64_t>::min();
    const std::int32_t lastTop
        = m_doc.Store.LineCount - (m_view->height() + 1 - Extent()) / Renderer().LineHeight;
    const std::int32_t lastColumn = Horz()->maximum() / Renderer().CharWidth;
    const struct
    {
        const char* Name;
        std::int64_t Lines;
        std::int64_t Columns;
        std::int32_t FirstLine;
        std::int32_t FirstColumn;
    } cases[] = {
        { "far down and right", kMost, kMost, lastTop, lastColumn },
        { "one past the end", 1, 1, lastTop, lastColumn },
        { "far up and left", kLeast, kLeast, 0, 0 },
        { "one before the start", -1, -1, 0, 0 },
    };
    // One after another, each from where the one before left the view.
    for (const auto& c : cases) {
        m_view->ScrollByLines(c.Lines);
        m_view->ScrollByColumns(c.Columns);
        EXPECT_EQ(Renderer().LastInput().FirstLine, c.FirstLine) << c.Name;
        EXPECT_EQ(Renderer().LastInput().FirstColumn, c.FirstColumn) << c.Name;
    }
}

TEST_F(ViewTest, AWheelTurnedSidewaysOrWithShiftScrollsSideways)
{
    Open(Lines(0, 200, 300));
    const struct
    {
        const char* Name;
        QPoint Delta;
        Qt::KeyboardModifiers Modifiers;
        int Sideways;
        int Down;
    } cases[] = {
        { "horizontal wheel to the right", { -120, 0 }, {}, 120, 0 },
        { "horizontal wheel to the left", { 120, 0 }, {}, -120, 0 },
        { "shift and the wheel down", { 0, -120 }, Qt::ShiftModifier, 120, 0 },
        { "the wheel alone", { 0, -120 }, {}, 0, 120 },
    };
    for (const auto& c : cases) {
        Horz()->setValue(200);
        Vert()->setValue(200);
        const QPointF at(m_view->width() / 2.0, m_view->height() / 2.0);
        // Built here and not through Wheel(), which has neither a sideways delta nor a modifier to
        // pass on.
        QWheelEvent event(at, m_view->mapToGlobal(at), QPoint(), c.Delta, Qt::NoButton, c.Modifiers,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_view, &event);
        EXPECT_EQ(Horz()->value(), 200 + c.Sideways) << c.Name;
        EXPECT_EQ(Vert()->value(), 200 + c.Down) << c.Name;
    }
}

TEST_F(ViewTest, BarClicksStepByLinesAndPages)
{
    Open(Lines(0, 200));
    QScrollBar* bar = Vert();
    const int lineHeight = Renderer().LineHeight;
    const int middle = bar->maximum() / 2;
    const struct
    {
        const char* Name;
        QStyle::SubControl Part;
        int Moved;
    } cases[] = {
        { "down arrow", QStyle::SC_ScrollBarAddLine, lineHeight },
        { "up arrow", QStyle::SC_ScrollBarSubLine, -lineHeight },
        { "trough below the thumb", QStyle::SC_ScrollBarAddPage, 5 * lineHeight },
        { "trough above the thumb", QStyle::SC_ScrollBarSubPage, -5 * lineHeight },
    };
    for (const auto& c : cases) {
        bar->setValue(middle);
        // The style works out where each part lies from the range, position and page step, so the
        // option is filled in again after the bar has been set back to the middle.
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = Qt::Vertical;
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = option.sliderValue = bar->value();
        option.singleStep = bar->singleStep();
        option.pageStep = bar->pageStep();
        const QRect part = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, c.Part, bar);
        QTest::mouseClick(bar, Qt::LeftButton, {}, part.center());
        EXPECT_EQ(bar->value(), middle + c.Moved) << c.Name;
        EXPECT_EQ(Renderer().LastInput().FirstLine, bar->value() / lineHeight) << c.Name;
    }
}

TEST_F(ViewTest, DraggingTheThumbScrollsToWhereItIs)
{
    Open(Lines(0, 200));
    QScrollBar* bar = Vert();
    // From the top, so the thumb has room below it for the drag. The option's position stays 0,
    // which matches.
    bar->setValue(0);
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.pageStep = bar->pageStep();
    const QRect thumb = bar->style()->subControlRect(
        QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    const QPoint from = thumb.center();
    const QPoint to = from + QPoint(0, bar->height() / 3);

    QTest::mousePress(bar, Qt::LeftButton, {}, from);
    // A move has no button of its own, so that is NoButton; the left one is given as held, and
    // without that the bar would not take this as a drag.
    QMouseEvent move(
        QEvent::MouseMove, to, bar->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    EXPECT_GT(bar->value(), 0);
    // Checked before the release: the log must scroll along with the thumb and not wait until it
    // is let go.
    EXPECT_EQ(bar->value(), bar->sliderPosition());
    EXPECT_EQ(Renderer().LastInput().FirstLine, bar->value() / Renderer().LineHeight);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, to);
}

TEST_F(ViewTest, BothBarsLeaveACornerInTheButtonColour)
{
    Open(Lines(0, 200, 300), { 300, 200 });
    ASSERT_FALSE(Vert()->isHidden());
    ASSERT_FALSE(Horz()->isHidden());
    // Each bar ends where the other one begins, which leaves a square of the bars' thickness at
    // the bottom right that neither of them paints.
    EXPECT_EQ(Vert()->geometry().bottom() + 1, m_view->height() - Extent());
    EXPECT_EQ(Horz()->geometry().right() + 1, m_view->width() - Extent());

    const QImage picture = m_view->grab().toImage();
    // Half a bar's thickness in from both edges is the middle of that square.
    const QPoint corner(m_view->width() - Extent() / 2, m_view->height() - Extent() / 2);
    EXPECT_EQ(picture.pixelColor(corner), m_view->palette().color(QPalette::Button));
}

TEST_F(ViewTest, ResizedToFitHidesTheBarKeepsItsRangeAndShowsTheTop)
{
    Open(Lines(0, 30), { 400, 200 });
    ASSERT_FALSE(Vert()->isHidden());
    // Five pixels up from the end, so that the position to be kept is not simply the maximum.
    Wheel(5, m_view);
    const int maximum = Vert()->maximum();
    const int position = Vert()->value();
    ASSERT_NE(Renderer().LastInput().FirstLine, 0);

    Resize({ 400, 40 * Renderer().LineHeight });
    EXPECT_TRUE(Vert()->isHidden());
    EXPECT_EQ(Vert()->maximum(), maximum);
    EXPECT_EQ(Vert()->value(), position);
    EXPECT_EQ(Renderer().LastInput().FirstLine, 0);
    EXPECT_EQ(Renderer().LastInput().FirstLineY, 0);
}

TEST_F(ViewTest, DoubleClickTogglesTheTagOfTheRowUnderThePointer)
{
    Open(Lines(0, 100), { 400, 200 });
    // Scrolling by five pixels makes the top row start above the view, so a row is found right
    // only if FirstLineY is taken into account.
    Wheel(5, m_view);
    const int lineHeight = Renderer().LineHeight;
    const int firstLine = Renderer().LastInput().FirstLine;
    const int firstLineY = Renderer().LastInput().FirstLineY;
    ASSERT_LT(firstLineY, 0) << "the first row is partly scrolled off";
    const struct
    {
        const char* Name;
        int Y;
        int Line;
    } cases[] = {
        { "top pixel of the partly shown row", 0, firstLine },
        { "bottom pixel of the partly shown row", firstLineY + lineHeight - 1, firstLine },
        { "top pixel of the next row", firstLineY + lineHeight, firstLine + 1 },
        { "third row", firstLineY + 2 * lineHeight + 1, firstLine + 2 },
    };
    const int x = Renderer().GutterWidth + 10;
    for (const auto& c : cases) {
        QTest::mouseDClick(m_view, Qt::LeftButton, {}, QPoint(x, c.Y));
        EXPECT_EQ(m_doc.Store.LineMarks(c.Line) & MARK_TAG, MARK_TAG) << c.Name;
        // The count shows that no other line was tagged along with this one. The second double
        // click then takes the tag off, so every case starts with none.
        EXPECT_EQ(m_doc.Store.CountMarked(MARK_TAG), 1) << c.Name;
        QTest::mouseDClick(m_view, Qt::LeftButton, {}, QPoint(x, c.Y));
        EXPECT_EQ(m_doc.Store.CountMarked(MARK_TAG), 0) << c.Name << ", clicked again";
    }
}

TEST_F(ViewTest, ClearCommandsAreOfferedOnlyWhenThereIsSomethingToClear)
{
    Open(Lines(0, 5));
    const auto enabled = [this](int command) {
        std::optional<CommandState> state;
        state = m_view->Commands().StateOf(command);
        EXPECT_TRUE(state);
        return state->Enabled;
    };
    EXPECT_FALSE(enabled(ID_CLEAR_TAGS));
    EXPECT_FALSE(enabled(ID_CLEAR_SELECTION));

    m_doc.Store.SetMarks(2, MARK_TAG);
    // The extent is one less than the number of characters, so a single character is stored as
    // extent 0, the same as none.
    m_doc.Store.SetSelection(4, 0);
    EXPECT_TRUE(enabled(ID_CLEAR_TAGS));
    EXPECT_FALSE(enabled(ID_CLEAR_SELECTION)) << "a one-character selection is no selection";

    m_doc.Store.SetSelection(4, 3);
    EXPECT_TRUE(enabled(ID_CLEAR_SELECTION));

    EXPECT_TRUE(m_view->Commands().Run(ID_CLEAR_TAGS));
    EXPECT_EQ(m_doc.Store.CountMarked(MARK_TAG), 0);
    EXPECT_FALSE(enabled(ID_CLEAR_TAGS));
    EXPECT_TRUE(enabled(ID_CLEAR_SELECTION));

    EXPECT_TRUE(m_view->Commands().Run(ID_CLEAR_SELECTION));
    // Started at -1, so that the zeros checked below can only have been written by GetSelection.
    std::int32_t start = -1;
    std::int32_t extent = -1;
    m_doc.Store.GetSelection(&start, &extent);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(extent, 0);
    EXPECT_FALSE(enabled(ID_CLEAR_SELECTION));
}

TEST_F(ViewTest, TagAllWithHitsTagsWithoutABoxAndDoesNotScroll)
{
    Open(Lines(0, 3) + "a needle\n" + Lines(4, 50) + "Needle\nneedle again\n" + Lines(56, 50));
    const int position = Vert()->value();
    // Selected beforehand, so the check below shows that tagging all clears a selection.
    m_doc.Store.SetSelection(10, 4);

    EXPECT_EQ(SendFind("needle", FIND_TAG_ALL), std::nullopt);
    EXPECT_EQ(m_doc.Store.LineMarks(3) & MARK_TAG, MARK_TAG);
    EXPECT_EQ(m_doc.Store.LineMarks(54) & MARK_TAG, 0u) << "the first byte is compared exactly";
    EXPECT_EQ(m_doc.Store.LineMarks(55) & MARK_TAG, MARK_TAG);
    EXPECT_EQ(m_doc.Store.CountMarked(MARK_TAG), 2);
    EXPECT_EQ(m_doc.Store.SelExtent, 0);
    EXPECT_EQ(Vert()->value(), position);
}

TEST_F(ViewTest, NothingFoundSaysSoInAPlainBox)
{
    const struct
    {
        const char* Name;
        std::uint32_t Flags;
    } cases[] = {
        { "find next", FIND_NEXT | FIND_FORWARD },
        { "tag all", FIND_TAG_ALL },
    };
    Open(Lines(0, 100));
    for (const auto& c : cases) {
        // The tag is set anew for both cases. Tag all must stay the last of them, because the
        // count after the loop tells whether it cleared this tag without a single hit.
        m_doc.Store.SetMarks(1, MARK_TAG);
        const std::optional<SeenBox> box = SendFind("absent", c.Flags);
        ASSERT_TRUE(box) << c.Name;
        EXPECT_EQ(box->Title, QStringLiteral("Skimtrail")) << c.Name;
        EXPECT_EQ(box->Text, QStringLiteral("Text not found")) << c.Name;
        EXPECT_EQ(box->Buttons, QMessageBox::Ok) << c.Name;
        EXPECT_EQ(box->Icon, QMessageBox::NoIcon) << c.Name;
        EXPECT_GE(box->RoomBesideTitle, 0) << c.Name << ": wide enough for its title";
    }
    EXPECT_EQ(m_doc.Store.CountMarked(MARK_TAG), 0) << "tag all clears the earlier tags";
}

TEST_F(ViewTest, AHitOnTheFirstLineWhileShowingTheEndScrollsToTheTop)
{
    // "marker" follows "first " and so starts at byte 6. The view opens at the end of 200 more
    // lines, which makes the find scroll all the way up.
    Open("first marker\n" + Lines(1, 200));
    ASSERT_GT(Vert()->value(), 0);
    EXPECT_EQ(SendFind("marker", FIND_NEXT | FIND_FORWARD), std::nullopt);
    EXPECT_EQ(Vert()->value(), 0);
    EXPECT_EQ(Renderer().LastInput().FirstLine, 0);
    EXPECT_EQ(m_doc.Store.SelStart, 6);
}

TEST_F(ViewTest, AHitInAVisibleLineKeepsTheVerticalPositionAndScrollsSideways)
{
    // The hit is in the last line with text, which is in view from the start, but 300 cells to the
    // right. Only the sideways position has a reason to change.
    Open(Lines(0, 200) + QByteArray(300, '.') + "marker\n", { 400, 300 });
    const int position = Vert()->value();
    ASSERT_EQ(Horz()->value(), 0);
    EXPECT_EQ(SendFind("marker", FIND_NEXT | FIND_FORWARD), std::nullopt);
    EXPECT_EQ(Vert()->value(), position);
    EXPECT_GT(Horz()->value(), 0);
    // Together these two bounds keep cell 300, where the hit starts, between the first column and
    // the last one shown.
    EXPECT_LE(Renderer().LastInput().FirstColumn, 300);
    EXPECT_GE(Renderer().LastInput().FirstColumn
            + (m_view->width() - Renderer().GutterWidth) / Renderer().CharWidth,
        300);
}

TEST_F(ViewTest, LoadColorsReadsStoredValuesAndKeepsTheCurrentOnesOfMissingValues)
{
    CSettingsKey key;
    key.SetBasePath(SETTINGS_BASE_PATH);
    // Written before Open, because the view reads its colours when it is constructed.
    key.WriteDword("", "TextColor", 0x00123456);
    key.WriteDword("", "TagColor", 0x00ABCDEF);
    Open(Lines(0, 3));
    EXPECT_EQ(Renderer().TextColor, 0x00123456u) << "loaded at construction";
    EXPECT_EQ(Renderer().FadeGradient[0], 0x00123456u) << "the gradient follows";
    EXPECT_EQ(Renderer().TagColor, 0x00ABCDEFu);

    // The value is taken out of the settings file directly. The temporary QSettings writes the
    // change when it is destroyed at the end of the statement, so the read that follows no longer
    // finds it.
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Orvane"),
        QStringLiteral("Skimtrail"))
        .remove(QStringLiteral("Software/Orvane/Skimtrail/TagColor"));
    ASSERT_EQ(key.ReadDword("", "TagColor", 7), 7u) << "the value is really gone";
    // Differs from the value stored before, so keeping it proves that the missing entry was left
    // alone and not replaced by a default.
    Renderer().TagColor = 0x00010203;
    key.WriteDword("", "NewTextColor", 0x0000FF00);
    m_view->LoadColors();
    EXPECT_EQ(Renderer().TagColor, 0x00010203u);
    EXPECT_EQ(Renderer().NewTextColor, 0x0000FF00u);
    // A renderer of its own, given the same two colours, works out what the far end of the
    // gradient has to be.
    CLogRenderer expected;
    expected.TextColor = 0x00123456;
    expected.NewTextColor = 0x0000FF00;
    expected.ComputeFadeGradient();
    EXPECT_EQ(Renderer().FadeGradient[99], expected.FadeGradient[99]) << "the gradient follows";

    // The rest of this program's tests see the defaults again.
    key.WriteDword("", "TextColor", 0x00000000);
    key.WriteDword("", "NewTextColor", 0x000000FF);
}

TEST_F(ViewTest, SettingsSavedReachTheViewAtOnceAndCancelledOnesNever)
{
    Open(Lines(0, 3));
    CSettingsKey key;
    key.SetBasePath(SETTINGS_BASE_PATH);
    const struct
    {
        const char* Name;
        const char* Button;
        bool Saved;
    } cases[] = {
        { "cancel", "IDC_SETTINGS_CANCEL", false },
        { "save", "IDC_SAVE", true },
    };
    for (const auto& c : cases) {
        // Read again for each case, as it serves both as the colour to move away from and as the
        // default when nothing is stored.
        const COLORREF before = Renderer().TextColor;
        // The dialog belongs to the main window; what it saves reaches every view alike.
        const bool opened = Answer<dlgSettings>(
            [] {
                dlgSettings dialog;
                dialog.exec();
            },
            [&](dlgSettings* dialog) {
                // The choice is made in the cancelled dialog too; otherwise that case would pass
                // without having anything to throw away.
                ChooseOtherColor(dialog->m_cbTextColor, before);
                dialog->findChild<QPushButton*>(QLatin1String(c.Button))->click();
            });
        ASSERT_TRUE(opened) << c.Name;
        const COLORREF stored = key.ReadDword("", "TextColor", before);
        EXPECT_EQ(stored != before, c.Saved) << c.Name;
        EXPECT_EQ(Renderer().TextColor, stored) << c.Name;
        EXPECT_EQ(Renderer().FadeGradient[0], stored) << c.Name;
    }
    // The settings are shared by the tests of this program, so the colour saved above is put back
    // to black.
    key.WriteDword("", "TextColor", 0x00000000);
}

TEST_F(ViewTest, TheContextMenuGreysWhatThereIsNothingToClearAndRoutesTheChoice)
{
    Open(Lines(0, 10));
    struct Item
    {
        QString Text;
        bool Enabled;
    };
    const auto rightClick = [this](const char* choose) {
        // The texts and states are copied out while the menu is open, so nothing here depends on
        // the menu still existing after it closes.
        std::vector<Item> items;
        const bool shown = Answer<QMenu>([this] { QTest::mouseClick(m_view, Qt::RightButton); },
            [&](QMenu* menu) {
                for (QAction* action : menu->actions())
                    items.push_back({ action->text(), action->isEnabled() });
                for (QAction* action : menu->actions())
                    if (choose != nullptr && action->text() == QLatin1String(choose))
                        menu->setActiveAction(action);
                // Return triggers the item just made active, and Escape closes the menu without a
                // choice. One of them must be sent, or the menu would stay open and block the
                // test.
                QTest::keyClick(menu, choose != nullptr ? Qt::Key_Return : Qt::Key_Escape);
            });
        EXPECT_TRUE(shown);
        return items;
    };
    // The log window's Edit popup, each item as the view's route says: Copy only while
    // something is selected; then the filter's, which no log window here takes.
    const auto expectItems = [](const std::vector<Item>& items, bool tags, bool selection) {
        const std::vector<Item> expected = {
            { QStringLiteral("&Copy\tCtrl+C"), selection },
            { QStringLiteral("Select &All\tCtrl+A"), true },
            { QString(), false },
            { QStringLiteral("&Find...\tCtrl+F"), true },
            { QStringLiteral("Find &Next\tF3"), true },
            { QStringLiteral("Find &Previous\tShift+F3"), true },
            // The main frame's, which this view alone has none of.
            { QStringLiteral("Find &in All Logs...\tCtrl+Shift+A"), false },
            { QString(), false },
            { QStringLiteral("Ne&xt Tag\tF2"), tags },
            { QStringLiteral("Previous Ta&g\tShift+F2"), tags },
            { QStringLiteral("Insert &Mark\tEnter"), true },
            { QStringLiteral("Go to &Line...\tCtrl+G"), true },
            // The log window's, which no log window here takes.
            { QStringLiteral("Go to T&ime...\tCtrl+T"), false },
            { QString(), false },
            { QStringLiteral("Clear &Tags"), tags },
            { QStringLiteral("Clear &Selection"), selection },
            { QString(), false },
            { QStringLiteral("&Highlighting..."), true },
            { QString(), false },
            { QStringLiteral("Hi&de lines like this"), false },
            { QStringLiteral("Show &only lines like this"), false },
            { QStringLiteral("Hide lines &before this one"), false },
            { QStringLiteral("Hide lines &after this one"), false },
            { QString(), false },
            // A merged log's, which a view of one log has no window to take.
            { QStringLiteral("Show in its own lo&g"), false },
        };
        ASSERT_EQ(items.size(), expected.size());
        for (std::size_t index = 0; index < items.size(); ++index) {
            EXPECT_EQ(items[index].Text, expected[index].Text) << index;
            // Separators have an empty text; for those only the place in the menu is compared.
            if (!expected[index].Text.isEmpty()) {
                EXPECT_EQ(items[index].Enabled, expected[index].Enabled) << index;
            }
        }
    };

    expectItems(rightClick(nullptr), false, false);

    m_doc.Store.SetMarks(3, MARK_TAG);
    m_doc.Store.SetSelection(5, 2);
    // The items are read before the choice takes effect, so tags still count as present here.
    // Clearing them must leave the selection alone, which the next menu shows as enabled.
    expectItems(rightClick("Clear &Tags"), true, true);
    EXPECT_EQ(m_doc.Store.CountMarked(MARK_TAG), 0);
    EXPECT_EQ(m_doc.Store.SelExtent, 2);

    expectItems(rightClick("Clear &Selection"), false, true);
    EXPECT_EQ(m_doc.Store.SelExtent, 0);

    // Find opens the Find dialog aimed at this view: its request selects here.
    const bool findOpened = Answer<dlgFind>([&] { rightClick("&Find...\tCtrl+F"); },
        [&](dlgFind* dialog) {
            dialog->m_editText->setText(QStringLiteral("line 000007"));
            dialog->m_btnFind->click();
            dialog->reject();
        });
    EXPECT_TRUE(findOpened);
    ASSERT_TRUE(m_doc.Store.LineAt(m_doc.Store.SelStart).has_value());
    EXPECT_EQ(m_doc.Store.LineAt(m_doc.Store.SelStart)->Number, 7u);
}

// A column of five characters in the gutter, empty on every line.
class CBlankColumn final : public CGutterColumn
{
public:
    // The column makes the gutter wider even though its text is empty, which gives the right click
    // below a place to land.
    int Chars() const override { return 5; }
    std::string TextOf(const CTextStore& /*store*/, std::int32_t /*line*/) override { return {}; }
};

TEST_F(ViewTest, ARightClickInTheGuttersColumnOffersWhatTheColumnShows)
{
    Open(Lines(0, 10));
    CBlankColumn column;
    m_view->SetGutterColumn(&column);
    // The gutter's width is worked out by a paint, so the points below are right only after this
    // one.
    m_view->repaint();
    const auto firstItemAt = [this](QPoint point) {
        QString first;
        const bool shown
            = Answer<QMenu>([&] { QTest::mouseClick(m_view, Qt::RightButton, {}, point); },
                [&](QMenu* menu) {
                    first = menu->actions().value(0)->text();
                    QTest::keyClick(menu, Qt::Key_Escape);
                });
        EXPECT_TRUE(shown);
        return first;
    };
    const int y = Renderer().LineHeight / 2;
    EXPECT_EQ(
        firstItemAt(QPoint(Renderer().GutterWidth - 4, y)), QStringLiteral("Time of Each Line"));
    EXPECT_EQ(firstItemAt(QPoint(Renderer().GutterWidth + 20, y)), QStringLiteral("&Copy\tCtrl+C"));
    // The view outlives the local column, so the pointer is taken back before the column goes.
    m_view->SetGutterColumn(nullptr);
}

TEST_F(ViewTest, TagKeysGoToTheNextAndPreviousTaggedLineWrappingAround)
{
    Open(Lines(0, 200));
    std::optional<CommandState> state;
    state = m_view->Commands().StateOf(ID_NEXT_TAG);
    ASSERT_TRUE(state);
    EXPECT_FALSE(state->Enabled);
    for (const std::int32_t line : { 5, 60, 120, 180 })
        m_doc.Store.SetMarks(line, MARK_TAG);
    state = m_view->Commands().StateOf(ID_PREV_TAG);
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->Enabled);

    // Starting at the top makes 5 the first stop. Each step then goes on from the last one, so
    // next wraps from 180 to 5 and previous wraps straight back to 180.
    QTest::keyClick(m_view, Qt::Key_Home, Qt::ControlModifier);
    const int rows = m_view->height() / Renderer().LineHeight;
    const struct
    {
        int Command;
        std::int32_t Line;
    } steps[] = {
        { ID_NEXT_TAG, 5 },
        { ID_NEXT_TAG, 60 },
        { ID_NEXT_TAG, 120 },
        { ID_NEXT_TAG, 180 },
        { ID_NEXT_TAG, 5 },
        { ID_PREV_TAG, 180 },
        { ID_PREV_TAG, 120 },
        { ID_PREV_TAG, 60 },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "to line " << step.Line);
        ASSERT_TRUE(m_view->Commands().Run(step.Command));
        // Only being in view is asked for, not a fixed row: the line must lie between the top line
        // and the last whole row.
        EXPECT_LE(Renderer().LastInput().FirstLine, step.Line);
        EXPECT_LT(step.Line, Renderer().LastInput().FirstLine + rows);
    }
}

TEST_F(ViewTest, FindAgainSearchesTheLastTextTheFindDialogSentBothWays)
{
    Open(Lines(0, 200));
    const auto selectedLine = [this] { return m_doc.Store.LineAt(m_doc.Store.SelStart)->Number; };
    ASSERT_FALSE(SendFind("line 0001", FIND_NEXT | FIND_FORWARD));
    ASSERT_EQ(selectedLine(), 100u);

    const struct
    {
        int Command;
        std::uint32_t Line;
    } steps[] = { { ID_FIND_NEXT, 101 }, { ID_FIND_NEXT, 102 }, { ID_FIND_PREVIOUS, 101 } };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Line);
        ASSERT_TRUE(m_view->Commands().Run(step.Command));
        EXPECT_EQ(selectedLine(), step.Line);
        EXPECT_LE(Renderer().LastInput().FirstLine, static_cast<std::int32_t>(step.Line));
        EXPECT_GT(Renderer().LastInput().FirstLine + m_view->height() / Renderer().LineHeight,
            static_cast<std::int32_t>(step.Line));
    }

    // Past the last hit: the Find dialog's box, and the selection stays.
    ASSERT_FALSE(SendFind("line 000199", FIND_NEXT | FIND_FORWARD));
    std::optional<QString> said;
    Answer<QMessageBox>([this] { m_view->Commands().Run(ID_FIND_NEXT); },
        [&](QMessageBox* box) {
            said = box->text();
            box->button(QMessageBox::Ok)->click();
        });
    EXPECT_EQ(said, QStringLiteral("Text not found"));
    EXPECT_EQ(selectedLine(), 199u);
}

TEST_F(ViewTest, FindAgainWithoutALastTextOpensTheFindDialogOnThisView)
{
    Open(Lines(0, 20));
    // No find was sent to this view before, so there is no text to repeat and even Find Previous
    // has to ask for one.
    const bool opened = Answer<dlgFind>([this] { m_view->Commands().Run(ID_FIND_PREVIOUS); },
        [&](dlgFind* dialog) {
            dialog->m_editText->setText(QStringLiteral("line 000012"));
            dialog->m_btnFind->click();
            dialog->reject();
        });
    EXPECT_TRUE(opened);
    ASSERT_TRUE(m_doc.Store.LineAt(m_doc.Store.SelStart).has_value());
    EXPECT_EQ(m_doc.Store.LineAt(m_doc.Store.SelStart)->Number, 12u);
}

TEST_F(ViewTest, GoToLineTakesTheFilesOwnNumbersAndSaysWhereItWentInstead)
{
    Open(Lines(0, 200));
    // With a thousand lines gone, number 1051 is index 1051 - 1 - 1000 = 50. The store holds 201
    // lines, the empty last one included, so the numbers run from 1001 to 1201.
    m_doc.Store.DroppedLines = 1'000;
    m_view->repaint();
    QStringList said;
    QObject::connect(
        m_view, &CSkimtrailView::StatusMessage, [&](const QString& text) { said << text; });
    const std::int32_t lastTop = m_doc.Store.LineCount - m_view->height() / Renderer().LineHeight;
    const struct
    {
        const char* Name;
        std::int64_t Number;
        std::int32_t FirstLine;
        QString Said;
    } cases[] = {
        { "a held line", 1'051, 50, {} },
        { "the first held line", 1'001, 0, {} },
        { "past the end", 99'999, lastTop,
            QStringLiteral("Line 99999 is past the end; showing the last line, 1201") },
        { "a dropped line", 5, 0,
            QStringLiteral("Line 5 is no longer held; showing the first line held, 1001") },
    };
    for (const auto& c : cases) {
        said.clear();
        // Moves the view off its place first, so arriving at the expected line is the work of
        // GoToLine.
        m_view->ScrollByLines(-3);
        m_view->GoToLine(c.Number);
        EXPECT_EQ(Renderer().LastInput().FirstLine, c.FirstLine) << c.Name;
        EXPECT_EQ(said, c.Said.isEmpty() ? QStringList() : QStringList { c.Said }) << c.Name;
    }

    // Asked for by the command, which offers the numbers held.
    QString label;
    Answer<QInputDialog>([this] { m_view->Commands().Run(ID_GOTO_LINE); },
        [&](QInputDialog* dialog) {
            label = dialog->labelText();
            // Number 1100 is index 1100 - 1 - 1000 = 99, which is checked as the top line below.
            dialog->setTextValue(QStringLiteral("1100"));
            dialog->accept();
        });
    EXPECT_EQ(label, QStringLiteral("Line number (1001 - 1201):"));
    EXPECT_EQ(Renderer().LastInput().FirstLine, 99);
}

TEST_F(ViewTest, GoToLineZeroSaysLinesAreNumberedFromOne)
{
    Open(Lines(0, 200));
    QStringList said;
    QObject::connect(
        m_view, &CSkimtrailView::StatusMessage, [&](const QString& text) { said << text; });
    m_view->GoToLine(0);
    // The view goes to the first line even though the number does not exist, and says why.
    EXPECT_EQ(Renderer().LastInput().FirstLine, 0);
    EXPECT_EQ(
        said, QStringList { QStringLiteral("There is no line 0: lines are numbered from 1") });
}

// After a start-over the numbers are the new file's, as grep -n gives them: Go to Line, its
// dialog and the held state take and show those.
TEST_F(ViewTest, AfterAStartOverLinesAreNumberedAsTheNewFileDoes)
{
    Open(Lines(0, 200));
    m_doc.StartOverLines = { 40, 120 };
    m_view->repaint();
    QStringList said;
    QObject::connect(
        m_view, &CSkimtrailView::StatusMessage, [&](const QString& text) { said << text; });
    const std::int32_t lastTop = m_doc.Store.LineCount - m_view->height() / Renderer().LineHeight;
    const struct
    {
        const char* Name;
        std::int64_t Number;
        std::int32_t FirstLine;
        QString Held;
        QString Said;
    } cases[] = {
        { "the new file's first line", 1, 120, QStringLiteral("Held at line 1"), {} },
        { "one of its lines", 31, 150, QStringLiteral("Held at line 31"), {} },
        { "past its end", 82, lastTop, QStringLiteral("Following"),
            QStringLiteral("Line 82 is past the end; showing the last line, 81") },
        { "line 0", 0, 120, QStringLiteral("Held at line 1"),
            QStringLiteral("There is no line 0: lines are numbered from 1") },
    };
    for (const auto& c : cases) {
        said.clear();
        m_view->ScrollByLines(-3);
        m_view->GoToLine(c.Number);
        EXPECT_EQ(Renderer().LastInput().FirstLine, c.FirstLine) << c.Name;
        EXPECT_EQ(m_view->FollowStateText(), c.Held) << c.Name;
        EXPECT_EQ(said, c.Said.isEmpty() ? QStringList() : QStringList { c.Said }) << c.Name;
    }

    // Above the last rule the old file's own numbers show.
    m_view->ScrollByLines(-100);
    EXPECT_EQ(m_view->FollowStateText(), QStringLiteral("Held at line 21"));

    QString label;
    QString offered;
    Answer<QInputDialog>([this] { m_view->Commands().Run(ID_GOTO_LINE); },
        [&](QInputDialog* dialog) {
            label = dialog->labelText();
            offered = dialog->textValue();
            dialog->setTextValue(QStringLiteral("2"));
            dialog->accept();
        });
    EXPECT_EQ(label, QStringLiteral("Line number (1 - 81):"));
    // The top line belongs to an older file, whose 21 would mean another line in the newest one.
    // The dialog offers the newest file's first number instead.
    EXPECT_EQ(offered, QStringLiteral("1"));
    EXPECT_EQ(Renderer().LastInput().FirstLine, 121);
}

TEST_F(ViewTest, FollowEndIsCheckedWhileFollowingAndGoesBackToIt)
{
    Open(Lines(0, 200));
    std::optional<CommandState> state;
    state = m_view->Commands().StateOf(ID_FOLLOW_END);
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->Checked);
    // Any scroll away from the end stops following and with it unchecks the command.
    m_view->ScrollByLines(-5);
    EXPECT_EQ(m_view->FollowStateText(),
        QStringLiteral("Held at line %1").arg(Renderer().LastInput().FirstLine + 1));
    state = m_view->Commands().StateOf(ID_FOLLOW_END);
    ASSERT_TRUE(state);
    EXPECT_FALSE(state->Checked);

    // Run while held, the command jumps to the end and follows again; run while following, it
    // would hold the view instead.
    ASSERT_TRUE(m_view->Commands().Run(ID_FOLLOW_END));
    EXPECT_TRUE(m_view->IsFollowing());
    EXPECT_EQ(Vert()->value(), Vert()->maximum());
    state = m_view->Commands().StateOf(ID_FOLLOW_END);
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->Checked);
    EXPECT_TRUE(state->Checkable);
}

TEST_F(ViewTest, SwitchesShowTheirBoxWhileOff)
{
    Open(Lines(0, 200));
    // Holding turns following off without a scroll, so both switches are off here. They must still
    // say they are checkable, so that a menu can show them as switches and not as plain commands.
    m_view->HoldView();
    for (const int command : { ID_FOLLOW_END, ID_VIEW_WORD_WRAP }) {
        SCOPED_TRACE(command);
        const std::optional<CommandState> state = m_view->Commands().StateOf(command);
        ASSERT_TRUE(state);
        EXPECT_FALSE(state->Checked);
        EXPECT_TRUE(state->Checkable);
    }
}

TEST_F(ViewTest, UncheckingFollowEndHoldsTheViewWhereItIsAsTheLogGrows)
{
    Open(Lines(0, 200));
    ASSERT_TRUE(m_view->IsFollowing());
    // The top line is noted while following. It has to survive the 20 lines appended after the
    // command is run.
    const std::int32_t top = Renderer().LastInput().FirstLine;

    ASSERT_TRUE(m_view->Commands().Run(ID_FOLLOW_END));
    EXPECT_FALSE(m_view->IsFollowing());
    std::optional<CommandState> state = m_view->Commands().StateOf(ID_FOLLOW_END);
    ASSERT_TRUE(state);
    EXPECT_FALSE(state->Checked);
    EXPECT_TRUE(state->Checkable);
    Append(Lines(200, 20));
    m_doc.ReadAppended();
    EXPECT_EQ(Renderer().LastInput().FirstLine, top);
    EXPECT_EQ(m_view->FollowStateText(), QStringLiteral("Held at line %1").arg(top + 1));

    ASSERT_TRUE(m_view->Commands().Run(ID_FOLLOW_END));
    EXPECT_TRUE(m_view->IsFollowing());
    // Following again catches up with all that was appended meanwhile, 20 lines, so the top moves
    // on by the same number.
    EXPECT_EQ(Renderer().LastInput().FirstLine, top + 20);
}

TEST_F(ViewTest, TheStartOverRuleShowsInTheView)
{
    Open(Lines(0, 10));
    // Start-over lines count from the start of the log and not from the first line held: 54 with
    // 50 dropped is row 4 of the view.
    m_doc.Store.DroppedLines = 50;
    m_doc.StartOverLines = { 54 };
    const QImage picture = m_view->grab().toImage();
    const int y = 4 * Renderer().LineHeight;
    // Looked for at the text's left edge, in the middle and at the last pixel, so a rule that
    // covers only part of the width fails.
    for (const int x : { Renderer().GutterWidth, m_view->width() / 2, m_view->width() - 1 })
        EXPECT_EQ(picture.pixel(x, y), ToQRgb(Renderer().LineBackColor)) << x;
    // The same spot one row higher has no rule. This makes sure the colour above comes from the
    // rule and not from the view's background.
    EXPECT_NE(picture.pixel(m_view->width() / 2, 3 * Renderer().LineHeight),
        ToQRgb(Renderer().LineBackColor));
}

} // namespace
