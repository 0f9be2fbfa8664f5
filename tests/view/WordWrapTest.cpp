/*
 * Drives real views over log files in a temporary directory and checks that, with word wrap on,
 * scrolling, clicking, selecting and finding work by wrapped rows and not by whole lines. A test
 * opens a view, turns wrap on and acts on it with keys, mouse or appended text. It then compares
 * the top position of the last paint with row starts computed by the view's own renderer, so no
 * font size is written into the expectations. Since the top position comes from the last paint,
 * most steps repaint before reading it. The wrap choice outlives a window through the user
 * settings, which are therefore cleared around each test.
 */
#include "ShownViewFixture.h"
#include "document/SkimtrailDoc.h"
#include "render/LinePainter.h"
#include "render/RowMap.h"
#include "resources/ResourceIds.h"
#include "textstore/TextStore.h"
#include "view/SkimtrailView.h"

#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

// n lines, each "NNNNNN" and then words that wrap into several rows of a narrow view.
QByteArray LongLines(int count, int words = 30)
{
    // A line has 6 + 5 * words characters: 156 for the default 30 words, 406 for 80. Lines with
    // the same word count break at the same bytes, which lets tests use one line's row starts for
    // another.
    QByteArray text;
    for (int i = 0; i < count; ++i) {
        text += QByteArray::number(i).rightJustified(6, '0');
        for (int w = 0; w < words; ++w)
            text += " word";
        text += '\n';
    }
    return text;
}

// Every other line of the store, as a filtered pane shows the lines that match.
class EveryOtherLine final : public CRowMap
{
public:
    std::int32_t RowCount(const CTextStore& store) const override
    {
        return (store.LineCount + 1) / 2;
    }
    std::int32_t LineOfRow(const CTextStore&, std::int32_t row) const override { return row * 2; }
    std::int32_t RowAtOrAfter(const CTextStore& store, std::int32_t line) const override
    {
        return std::min((line + 1) / 2, RowCount(store));
    }
    // No lines leave the front of the store in these tests, so row numbers never shift.
    std::int64_t DroppedRows(const CTextStore&) const override { return 0; }
};

class WordWrapTest : public ::testing::Test
{
protected:
    void SetUp() override { ClearSettings(); }
    void TearDown() override
    {
        // The windows go before the settings are cleared, so the clear comes after anything their
        // destruction does.
        m_views.clear();
        ClearSettings();
    }
    static void ClearSettings()
    {
        QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Orvane"),
            QStringLiteral("Skimtrail"));
        store.clear();
        store.sync();
    }

    // Each call writes the same path, replacing the content of an earlier call in the same test.
    // The returned reference stays valid until TearDown, also after further calls: when m_views
    // grows, only the owning pointers move, not the widgets.
    CSkimtrailView& Open(const QByteArray& content, QSize size = { 400, 300 })
    {
        m_path = m_dir.filePath(QStringLiteral("wrap.log"));
        Write(content, QIODevice::WriteOnly);
        auto doc = std::make_unique<CSkimtrailDoc>();
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this method
        // returns a reference.
        EXPECT_TRUE(doc->OnOpenDocument(m_path));
        auto host = std::make_unique<QWidget>();
        auto* view = new CSkimtrailView(doc.get(), host.get());
        // As the log window does: the view shows what a read changed.
        QObject::connect(
            doc.get(), &CSkimtrailDoc::LinesChanged, view, &CSkimtrailView::TextChanged);
        EXPECT_TRUE(ShowAndPaint(*host, *view, size));
        m_views.push_back({ std::move(doc), std::move(host), view });
        return *view;
    }
    // Needs the path set by Open. The file is closed on return, which flushes the bytes, so a
    // following ReadAppended can find them. A failed assertion leaves only this method, not the
    // calling test.
    void Write(const QByteArray& bytes, QIODevice::OpenMode mode)
    {
        QFile file(m_path);
        ASSERT_TRUE(file.open(mode));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // Sizes the host and the view alike, then paints at once so that Top describes the new size.
    static void Resize(CSkimtrailView& view, QSize size)
    {
        view.parentWidget()->resize(size);
        view.setGeometry(QRect(QPoint(0, 0), size));
        view.repaint();
    }
    // Repaints after the key because Top reads the last painted input and would otherwise still
    // give the old position.
    static void Key(CSkimtrailView& view, Qt::Key key)
    {
        QTest::keyClick(&view, key);
        view.repaint();
    }
    // The row starts of a line as the view's renderer wraps it now.
    static std::vector<std::int32_t> Rows(CSkimtrailView& view, std::int32_t line)
    {
        // The text's right edge has to match the view's own, or the computed rows would differ
        // from the painted ones. With the bar shown, a view of 400 pixels and an extent of 16 end
        // at 383; with it hidden, at the full 400.
        const int extent = view.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        const int right = view.VertScrollBar->isHidden() ? view.width() : view.width() - extent - 1;
        return view.Renderer.Wrap.RowStarts(view.GetDocument()->Store, line,
            CellMetricsOf(view.Renderer), view.Renderer.WrapWidth(right));
    }
    // The first painted line and the byte at which its top row starts, 0 for the line's first row.
    // Under a row map the first number is the row in the map, not the line in the store.
    static std::pair<std::int32_t, std::int32_t> Top(const CSkimtrailView& view)
    {
        return { view.Renderer.LastInput().FirstLine, view.Renderer.LastInput().FirstRowByte };
    }

    // Members are destroyed in reverse order, so Host goes before Doc. Host deletes View as its
    // child, so the view is gone before the document it was built on; View itself owns nothing.
    struct SOpen
    {
        std::unique_ptr<CSkimtrailDoc> Doc;
        std::unique_ptr<QWidget> Host;
        CSkimtrailView* View;
    };
    QTemporaryDir m_dir;
    QString m_path;
    std::vector<SOpen> m_views;
};

TEST_F(WordWrapTest, TheCommandWrapsThisWindowAndNewWindowsStartAsTheLastChoice)
{
    CSkimtrailView& first = Open(LongLines(3, 80));
    // 406 characters do not fit into 400 pixels, so without wrap there is something to scroll
    // sideways to.
    EXPECT_FALSE(first.HorzScrollBar->isHidden());
    std::optional<CommandState> state;
    state = first.Commands().StateOf(ID_VIEW_WORD_WRAP);
    ASSERT_TRUE(state);
    EXPECT_FALSE(state->Checked);

    ASSERT_TRUE(first.Commands().Run(ID_VIEW_WORD_WRAP));
    EXPECT_TRUE(first.IsWordWrap());
    EXPECT_TRUE(first.HorzScrollBar->isHidden());
    state = first.Commands().StateOf(ID_VIEW_WORD_WRAP);
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->Checked);

    CSkimtrailView& second = Open(LongLines(3, 80));
    EXPECT_TRUE(second.IsWordWrap());
    EXPECT_TRUE(second.HorzScrollBar->isHidden());
    // Turning wrap off here changes this window and the remembered choice, but not the first
    // window. The third one opened below therefore starts without wrap.
    ASSERT_TRUE(second.Commands().Run(ID_VIEW_WORD_WRAP));
    EXPECT_FALSE(second.IsWordWrap());
    EXPECT_TRUE(first.IsWordWrap());
    EXPECT_FALSE(Open(LongLines(3, 80)).IsWordWrap());
}

TEST_F(WordWrapTest, KeysWheelAndBarArrowsMoveByRows)
{
    CSkimtrailView& view = Open(LongLines(40));
    view.SetWordWrap(true);
    view.repaint();
    view.EnsureLineVisible(5);
    view.repaint();
    const std::vector<std::int32_t> rows = Rows(view, 5);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(Top(view), std::make_pair(5, 0));

    Key(view, Qt::Key_Down);
    EXPECT_EQ(Top(view), std::make_pair(5, rows[1]));
    Key(view, Qt::Key_Down);
    EXPECT_EQ(Top(view), std::make_pair(5, rows[2]));
    Key(view, Qt::Key_Up);
    EXPECT_EQ(Top(view), std::make_pair(5, rows[1]));
    Key(view, Qt::Key_Up);
    Key(view, Qt::Key_Up);
    EXPECT_EQ(Top(view).first, 4);
    EXPECT_EQ(Top(view).second, Rows(view, 4).back());

    view.VertScrollBar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(Top(view), std::make_pair(5, 0));

    const QPointF at(view.width() / 2.0, view.height() / 2.0);
    QWheelEvent wheel(at, view.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &wheel);
    const std::int64_t notchRows = 120 / view.Renderer.LineHeight;
    const auto perLine = static_cast<std::int64_t>(rows.size());
    EXPECT_EQ(Top(view),
        std::make_pair(static_cast<std::int32_t>(5 + notchRows / perLine),
            rows[static_cast<std::size_t>(notchRows % perLine)]));

    Key(view, Qt::Key_PageUp);
    Key(view, Qt::Key_PageUp);
    // The three pages together are more than the rows above, so the last one is cut short at the
    // first row of the log.
    Key(view, Qt::Key_PageUp);
    EXPECT_EQ(Top(view), std::make_pair(0, 0));
    EXPECT_FALSE(view.IsFollowing());
}

// A page is the rows the window shows, also inside one line far longer than the log has lines.
TEST_F(WordWrapTest, PageKeysMoveByTheRowsTheWindowShows)
{
    // The middle line has 6 + 5 * 1960 = 9806 characters, so whole pages fit inside it. Paging by
    // lines would jump past it.
    CSkimtrailView& view = Open("first\n" + LongLines(1, 1'960) + "last\n");
    view.SetWordWrap(true);
    view.repaint();
    QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
    // From the top of the log, one row down passes the one-row line "first" and reaches the start
    // of the long line.
    Key(view, Qt::Key_Down);
    const std::vector<std::int32_t> rows = Rows(view, 1);
    const auto page = static_cast<std::size_t>(view.height() / view.Renderer.LineHeight);
    // Guards the index 2 * page used below.
    ASSERT_GT(rows.size(), 2 * page);
    ASSERT_EQ(Top(view), std::make_pair(1, 0));

    Key(view, Qt::Key_PageDown);
    EXPECT_EQ(Top(view), std::make_pair(1, rows[page]));
    Key(view, Qt::Key_PageDown);
    EXPECT_EQ(Top(view), std::make_pair(1, rows[2 * page]));
    Key(view, Qt::Key_PageUp);
    EXPECT_EQ(Top(view), std::make_pair(1, rows[page]));
}

TEST_F(WordWrapTest, AViewAtTheBottomStaysThereAsLongLinesArrive)
{
    CSkimtrailView& view = Open(LongLines(30));
    view.SetWordWrap(true);
    view.repaint();
    ASSERT_TRUE(view.IsFollowing());
    for (int round = 0; round < 3; ++round) {
        // The word count changes each round, giving lines of 306, 311 and then 316 characters, so
        // the row count cannot simply be carried over from earlier lines.
        Write(LongLines(2, 60 + round), QIODevice::Append);
        // Open connected LinesChanged to the view, so this read also makes the view lay itself out
        // again.
        view.GetDocument()->ReadAppended();
        EXPECT_TRUE(view.IsFollowing());
        const CTextStore& store = view.GetDocument()->Store;
        // The last row of the last line is the view's last whole row.
        const std::int32_t last = store.LineCount - 1;
        const std::int64_t visible = view.height() / view.Renderer.LineHeight;
        std::int64_t rowsBelowTop = 0;
        // Counts the rows from the top row to the end of the log: the top line from its top row
        // on, later lines in full. A top line of 4 rows that starts at its third adds 2. If the
        // top byte were not a row start, the find would give the end and add nothing, and the sum
        // would fall short.
        for (std::int32_t line = Top(view).first; line <= last; ++line) {
            const std::vector<std::int32_t> rows = Rows(view, line);
            const auto it = std::find(
                rows.begin(), rows.end(), line == Top(view).first ? Top(view).second : 0);
            rowsBelowTop += static_cast<std::int64_t>(rows.end() - it);
        }
        EXPECT_EQ(rowsBelowTop, visible);
    }
    // A view held a row above the end is not moved.
    Key(view, Qt::Key_Up);
    const auto held = Top(view);
    Write(LongLines(2), QIODevice::Append);
    view.GetDocument()->ReadAppended();
    EXPECT_EQ(Top(view), held);
    EXPECT_FALSE(view.IsFollowing());
}

TEST_F(WordWrapTest, AResizeKeepsTheTopLine)
{
    CSkimtrailView& view = Open(LongLines(60));
    view.SetWordWrap(true);
    view.repaint();
    view.EnsureLineVisible(20);
    view.repaint();
    Key(view, Qt::Key_Down);
    Key(view, Qt::Key_Down);
    const std::int32_t byte = Top(view).second;
    ASSERT_GT(byte, 0);
    // Each size is checked against the byte from before the first resize, so drift shows. With
    // byte 90, rows of 40 start the top at 80; going on from 80, rows of 85 would give 0, while 90
    // gives 85.
    for (const QSize size : { QSize(250, 300), QSize(600, 200), QSize(330, 400) }) {
        SCOPED_TRACE(size.width());
        Resize(view, size);
        EXPECT_EQ(Top(view).first, 20);
        // The top row is the one that now holds the byte the old top row began with.
        const std::vector<std::int32_t> rows = Rows(view, 20);
        // The last row start not above the byte: for starts 0, 30, 60 and byte 45 it is 30. The
        // first start is 0, so stepping back by one is always possible.
        const auto row = std::upper_bound(rows.begin(), rows.end(), byte) - 1;
        EXPECT_EQ(Top(view).second, *row);
    }
}

TEST_F(WordWrapTest, TurningWrapOnAndOffKeepsTheTopLineOfABigLog)
{
    QByteArray text;
    for (int i = 0; i < 300000; ++i)
        text += "a short line of a big log " + QByteArray::number(i) + '\n';
    CSkimtrailView& view = Open(text);
    view.EnsureLineVisible(150000);
    view.repaint();
    ASSERT_EQ(view.Renderer.LastInput().FirstLine, 150000);
    view.SetWordWrap(true);
    // Read without a repaint, so turning wrap on has to refresh the painted input itself.
    EXPECT_EQ(Top(view), std::make_pair(150000, 0));
    EXPECT_FALSE(view.IsFollowing());
    view.SetWordWrap(false);
    view.repaint();
    EXPECT_EQ(view.Renderer.LastInput().FirstLine, 150000);
    view.SetWordWrap(true);
    Key(view, Qt::Key_End);
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    view.repaint();
    EXPECT_TRUE(view.IsFollowing());
    view.SetWordWrap(false);
    EXPECT_TRUE(view.IsFollowing());
}

TEST_F(WordWrapTest, ADoubleClickOnARowOfALineTagsThatLine)
{
    CSkimtrailView& view = Open(LongLines(3));
    view.SetWordWrap(true);
    view.repaint();
    const std::size_t rowsOfFirst = Rows(view, 0).size();
    ASSERT_GE(rowsOfFirst, 2u);
    const int lh = view.Renderer.LineHeight;
    const CTextStore& store = view.GetDocument()->Store;
    for (const auto& [row, line] : { std::pair<int, int> { 1, 0 },
             std::pair<int, int> { static_cast<int>(rowsOfFirst), 1 } }) {
        QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(200, row * lh + lh / 2));
        EXPECT_TRUE((store.LineMarks(line) & MARK_TAG) != 0) << row;
    }
    // Exactly two tags, so neither click marked a further line.
    EXPECT_EQ(store.CountMarked(MARK_TAG), 2);
}

TEST_F(WordWrapTest, TheMouseSelectsTheCharactersOfTheRowUnderIt)
{
    CSkimtrailView& view = Open(LongLines(3) + "tail\tend\n");
    view.SetWordWrap(true);
    view.repaint();
    const CTextStore& store = view.GetDocument()->Store;
    const std::vector<std::int32_t> rows = Rows(view, 0);
    ASSERT_GE(rows.size(), 2u);
    const int lh = view.Renderer.LineHeight;
    const int cw = view.Renderer.CharWidth;
    // Aims at the middle of a cell, so that rounding at a cell's edge cannot pick its neighbour.
    const auto at = [&](int row, int cell) {
        return QPoint(view.Renderer.GutterWidth + cell * cw + cw / 2, row * lh + lh / 2);
    };
    const auto selection = [&store] {
        std::int32_t start = 0;
        std::int32_t extent = 0;
        store.GetSelection(&start, &extent);
        return std::make_pair(start, extent);
    };
    // Three characters of the second row of line 0.
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, at(1, 1));
    QTest::mouseMove(&view, at(1, 3));
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, at(1, 3));
    EXPECT_EQ(selection(), std::make_pair(rows[1] + 1, 2));
    // From the first row of line 1 on to "end" past the tab, on the last line's only row.
    const auto firstOfLine1 = static_cast<int>(rows.size());
    // The three lines before the last are equally long and take equally many rows: at 5 rows each,
    // "tail" is on row 15.
    const int lastRow = 3 * firstOfLine1;
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, at(firstOfLine1, 0));
    // Cell 8 is byte 5 of this line, after four letters and one tab byte, although the tab covers
    // four cells.
    QTest::mouseMove(&view, at(lastRow, 8));
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, at(lastRow, 8));
    // The tab after "tail" runs on to the stop at eight cells, where "end" begins.
    EXPECT_EQ(selection(),
        std::make_pair(static_cast<std::int32_t>(store.LineStart(1)),
            static_cast<std::int32_t>(store.LineStart(3) + 5 - store.LineStart(1))));
}

TEST_F(WordWrapTest, AFindBringsTheRowOfTheHitIntoView)
{
    QByteArray longLine;
    // Adds 5 bytes at a time and stops at exactly 20000, which is therefore the byte where NEEDLE
    // starts.
    while (longLine.size() < 20000)
        longLine += "word ";
    longLine += "NEEDLE tail";
    CSkimtrailView& view = Open(LongLines(5) + longLine + "\n" + LongLines(40));
    view.SetWordWrap(true);
    view.repaint();
    view.EnsureLineVisible(0);
    view.repaint();
    view.OnFindRequest("NEEDLE", FIND_NEXT | FIND_FORWARD);
    view.repaint();
    const std::vector<std::int32_t> rows = Rows(view, 5);
    // The index of the row holding byte 20000: the last row start not above it.
    const auto hitRow = std::upper_bound(rows.begin(), rows.end(), 20000) - rows.begin() - 1;
    ASSERT_EQ(Top(view).first, 5);
    const auto topRow = std::find(rows.begin(), rows.end(), Top(view).second) - rows.begin();
    const std::int64_t visible = view.height() / view.Renderer.LineHeight;
    EXPECT_LE(topRow, hitRow);
    EXPECT_LT(hitRow, topRow + visible);
}

TEST_F(WordWrapTest, AViewOfChosenLinesWrapsThoseLines)
{
    CSkimtrailView& view = Open(LongLines(80));
    const EveryOtherLine map;
    view.SetRowMap(&map);
    view.SetWordWrap(true);
    view.repaint();
    view.EnsureLineVisible(20);
    view.repaint();
    EXPECT_EQ(Top(view), std::make_pair(10, 0));
    const std::vector<std::int32_t> rows = Rows(view, 20);
    ASSERT_GE(rows.size(), 2u);
    Key(view, Qt::Key_Down);
    EXPECT_EQ(Top(view), std::make_pair(10, rows[1]));
    // The row after the last of line 20 shows line 22.
    const int lh = view.Renderer.LineHeight;
    const int below = static_cast<int>(rows.size()) - 1;
    QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(200, below * lh + lh / 2));
    EXPECT_NE(view.GetDocument()->Store.LineMarks(22) & MARK_TAG, 0u);
    EXPECT_EQ(view.GetDocument()->Store.CountMarked(MARK_TAG), 1);
}

} // namespace
