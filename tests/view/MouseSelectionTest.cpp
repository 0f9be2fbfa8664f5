/*
 * Drives a shown view with mouse events and checks which bytes of the store end up selected,
 * copied or tagged. Points are given as rows and cells and turned into pixels from the renderer's
 * last painted input, so a paint must come before any point is computed. The selection itself
 * lives in the document's store, where the drag, the find, the commands and the clipboard copy all
 * meet. Cases cover wide characters, tabs, CRLF, the gutter, dropped text and scrolling past an
 * edge.
 */
#include "view/MouseSelection.h"

#include "ShownViewFixture.h"
#include "document/SkimtrailDoc.h"
#include "find/FindRequest.h"
#include "render/RowMap.h"
#include "render/SelectionText.h"
#include "resources/ResourceIds.h"
#include "support/CaseName.h"
#include "textstore/TextStore.h"
#include "view/SelectionCopy.h"
#include "view/SkimtrailView.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

// A point of the text area: a row of the view, and an x in cells from the text's start.
struct Spot
{
    int Row;
    double Cells;
};

// A log in a shown view of its own, driven with real mouse events.
class MouseSelection : public ShownViewFixture
{
protected:
    // Aims at the middle of the row's height, so rounding cannot slip into a neighbour. The
    // fraction of a cell matters across: 2.5 is the middle of the third cell. Rows count from the
    // top one painted, not from the start of the log.
    QPoint At(Spot spot) const
    {
        const CLogRenderer& r = m_view->Renderer;
        const int x = r.GutterWidth + static_cast<int>(spot.Cells * r.CharWidth);
        return { x, r.LastInput().FirstLineY + spot.Row * r.LineHeight + r.LineHeight / 2 };
    }
    QPoint Gutter(int row) const { return { m_view->Renderer.CharWidth * 3, At({ row, 0 }).y() }; }

    // The pointer passes through the midpoint first, so the view sees a movement in steps as from
    // a hand, and not one jump to the end.
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mousePress(m_view, Qt::LeftButton, modifiers, from);
        QTest::mouseMove(m_view, (from + to) / 2);
        QTest::mouseMove(m_view, to);
        QTest::mouseRelease(m_view, Qt::LeftButton, modifiers, to);
    }

    // The store keeps the last byte as included, so start plus extent is the last selected byte,
    // not one past it. An extent of 0 stands for no selection and gives an empty string.
    std::string Selected() const
    {
        const CTextStore& store = m_doc.Store;
        if (store.SelExtent < 1)
            return {};
        return SelectedText(
            store, store.SelStart, std::int64_t { store.SelStart } + store.SelExtent);
    }
};

struct DragCase
{
    const char* name;
    QByteArray log;
    Spot from;
    Spot to;
    std::string text;
};

// In bytes, "alpha" starts at 0, "beta" at 6 and "gamma" at 11; the tests that set a selection
// directly count on this.
const QByteArray kWords = "alpha\nbeta\ngamma\n";
// "a", "é", a wide character (two cells), "z".
const QByteArray kUtf8 = "a\xC3\xA9\xE4\xB8\xAD"
                         "z\n";

// Both end cells belong to the selection. In the first row, cell 2 of "alpha" is "p" and cell 1 of
// "gamma" is "a", which gives "pha\nbeta\nga". In kUtf8 the wide character fills cells 2 and 3, so
// ending at 2.2 or at 3.8 takes it whole.
const DragCase kDragCases[] = {
    { "across lines", kWords, { 0, 2.5 }, { 2, 1.5 }, "pha\nbeta\nga" },
    { "backwards", kWords, { 2, 1.5 }, { 0, 2.5 }, "pha\nbeta\nga" },
    { "accented and wide characters whole", kUtf8, { 0, 1.5 }, { 0, 2.2 }, "\xC3\xA9\xE4\xB8\xAD" },
    { "right half of a wide character", kUtf8, { 0, 0.5 }, { 0, 3.8 }, "a\xC3\xA9\xE4\xB8\xAD" },
    { "a tab whole", "a\tb\n", { 0, 0.5 }, { 0, 2.0 }, "a\t" },
    { "combining mark with its letter", "xe\xCC\x81y\n", { 0, 0.5 }, { 0, 1.5 }, "xe\xCC\x81" },
    { "to past the end of a line stops at its text", "abc\nde\n", { 0, 1.5 }, { 0, 20 }, "bc" },
    { "from past the end takes the line break", "abc\nde\n", { 0, 20 }, { 1, 0.5 }, "\nd" },
    { "CR before LF is not selected", "top\nab\r\ncd\n", { 1, 0.5 }, { 1, 20 }, "ab" },
    { "CR before LF copies as one line feed", "top\nab\r\ncd\n", { 1, 0.5 }, { 2, 0.5 }, "ab\nc" },
    { "CRLF breaks", "ab\r\ncd\r\nef\r\n", { 0, 1.5 }, { 2, 0.5 }, "b\ncd\ne" },
    { "below the last line", "ab\ncd", { 0, 0.5 }, { 9, 0.5 }, "ab\ncd" },
    { "within one character selects nothing", kWords, { 0, 1.2 }, { 0, 1.8 }, "" },
};

class MouseDrag : public MouseSelection, public ::testing::WithParamInterface<DragCase>
{
};

TEST_P(MouseDrag, SelectsWholeCharactersFromThePressToThePointer)
{
    const DragCase& c = GetParam();
    Open(c.log);
    Drag(At(c.from), At(c.to));
    EXPECT_EQ(Selected(), c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, MouseDrag, ::testing::ValuesIn(kDragCases), CaseName());

TEST_F(MouseSelection, AViewScrolledSidewaysSelectsWhatIsUnderThePointer)
{
    QByteArray digits;
    for (int i = 0; i < 40; ++i)
        digits += "0123456789";
    Open("top\n" + digits + "\n");
    // With column 152 at the left edge, the pointer goes from cell 152 to cell 156. The digits
    // repeat every ten cells, so these are 2 to 6.
    m_view->ScrollByColumns(152);
    ASSERT_EQ(m_view->Renderer.LastInput().FirstColumn, 152);
    Drag(At({ 1, 0.5 }), At({ 1, 4.5 }));
    EXPECT_EQ(Selected(), "23456");
}

TEST_F(MouseSelection, TheGutterSelectsWholeLinesWithTheirBreaks)
{
    Open(kWords + "delta");
    QTest::mouseClick(m_view, Qt::LeftButton, {}, Gutter(1));
    EXPECT_EQ(Selected(), "beta\n");
    Drag(Gutter(0), Gutter(2));
    EXPECT_EQ(Selected(), "alpha\nbeta\ngamma\n");
    // Backwards in the gutter: the line the drag began on stays selected whole. "delta" has no
    // line break, so the text ends with its "a".
    Drag(Gutter(3), Gutter(2));
    EXPECT_EQ(Selected(), "gamma\ndelta");
    // Once begun in the gutter, the drag goes on by lines over the text.
    Drag(Gutter(1), At({ 2, 2.5 }));
    EXPECT_EQ(Selected(), "beta\ngamma\n");
}

TEST_F(MouseSelection, ShiftExtendsFromWhereTheSelectionBeganAndAPlainClickClears)
{
    Open(kWords);
    Drag(At({ 0, 1.5 }), At({ 0, 3.5 }));
    ASSERT_EQ(Selected(), "lph");
    QTest::mouseClick(m_view, Qt::LeftButton, Qt::ShiftModifier, At({ 2, 1.5 }));
    EXPECT_EQ(Selected(), "lpha\nbeta\nga");
    // The selection turns round its first character, the "l" of "alpha", which stays included:
    // going back to "a" leaves "al".
    QTest::mouseClick(m_view, Qt::LeftButton, Qt::ShiftModifier, At({ 0, 0.5 }));
    EXPECT_EQ(Selected(), "al");
    QTest::mouseClick(m_view, Qt::LeftButton, {}, At({ 1, 1.5 }));
    EXPECT_EQ(m_doc.Store.SelExtent, 0);
    // From a plain click, Shift+click selects up to the click.
    QTest::mouseClick(m_view, Qt::LeftButton, Qt::ShiftModifier, At({ 2, 0.5 }));
    EXPECT_EQ(Selected(), "eta\ng");
    // A selection made by a find ("be") is extended from its start.
    m_doc.Store.SetSelection(6, 1);
    QTest::mouseClick(m_view, Qt::LeftButton, Qt::ShiftModifier, At({ 2, 3.5 }));
    EXPECT_EQ(Selected(), "beta\ngamm");
}

TEST_F(MouseSelection, ADragKeepsItsStartWhenTheOldestTextIsDropped)
{
    Open(kWords + "delta\n");
    QTest::mousePress(m_view, Qt::LeftButton, {}, At({ 2, 1.5 }));
    // Six bytes go while the button is down, so the place of the press moves from byte 12 to byte
    // 6. A start kept as a plain offset would now point into "delta".
    ASSERT_EQ(m_doc.Store.DropOldest(6), 6) << "alpha and its line break";
    m_view->repaint();
    // "gamma" now shows one row higher; the drag goes on from its "a".
    QTest::mouseMove(m_view, At({ 1, 3.5 }));
    QTest::mouseMove(m_view, At({ 2, 2.5 }));
    QTest::mouseRelease(m_view, Qt::LeftButton, {}, At({ 2, 2.5 }));
    EXPECT_EQ(Selected(), "amma\ndel");
}

TEST_F(MouseSelection, ADoubleClickTagsTheLineAndLeavesNoSelection)
{
    Open(kWords);
    Drag(At({ 0, 0.5 }), At({ 1, 1.5 }));
    ASSERT_GT(m_doc.Store.SelExtent, 0);
    // Each spot lies on a line not tagged so far, since a second double click on the same line
    // would take its tag off again.
    for (const Spot spot : { Spot { 1, 1.5 }, Spot { 2, 0.2 } }) {
        QTest::mouseDClick(m_view, Qt::LeftButton, {}, At(spot));
        EXPECT_EQ(m_doc.Store.LineMarks(spot.Row) & MARK_TAG, MARK_TAG);
        EXPECT_EQ(m_doc.Store.SelExtent, 0);
    }
    QTest::mouseDClick(m_view, Qt::LeftButton, {}, Gutter(0));
    EXPECT_EQ(m_doc.Store.LineMarks(0) & MARK_TAG, MARK_TAG);
    EXPECT_EQ(m_doc.Store.SelExtent, 0);
}

TEST_F(MouseSelection, DraggingPastAnEdgeScrollsAndKeepsSelecting)
{
    QByteArray log;
    for (int i = 0; i < 300; ++i)
        log += "line " + QByteArray::number(i) + "\n";
    Open(log);
    const CTextStore& store = m_doc.Store;
    const std::int32_t bottomLine = m_view->Renderer.LastInput().FirstLine + 5;
    // The end of a backward drag is fixed: cell 1 of the line pressed, as an included byte. It
    // must hold while the start moves up with the scrolling.
    const auto anchorEnd = static_cast<std::int32_t>(store.LineStart(bottomLine) + 1);

    QTest::mousePress(m_view, Qt::LeftButton, {}, At({ 5, 1.5 }));
    QTest::mouseMove(m_view, At({ 3, 1.5 }));
    // Three line heights above the view and then left still: from here on it is the timer that
    // scrolls, not further mouse moves.
    QTest::mouseMove(m_view, QPoint(At({ 0, 1.5 }).x(), -3 * m_view->Renderer.LineHeight));
    QTest::qWait(20 * CMouseSelection::AUTOSCROLL_MS);
    const std::int32_t firstWhileDragging = m_view->Renderer.LastInput().FirstLine;
    // The pressed line was 5 rows below the top, so this asks for more than 35 lines of scrolling
    // within the wait.
    EXPECT_LT(firstWhileDragging, bottomLine - 40);
    EXPECT_EQ(store.SelStart + store.SelExtent, anchorEnd);
    // The selection reaches the line above the top edge, as the pointer is there.
    EXPECT_LT(store.SelStart, store.LineStart(firstWhileDragging));

    QTest::mouseRelease(m_view, Qt::LeftButton, {}, QPoint(At({ 0, 1.5 }).x(), -10));
    const std::int32_t firstAtRelease = m_view->Renderer.LastInput().FirstLine;
    QTest::qWait(5 * CMouseSelection::AUTOSCROLL_MS);
    EXPECT_EQ(m_view->Renderer.LastInput().FirstLine, firstAtRelease)
        << "no scrolling once released";

    // And below the bottom edge, down to the end.
    QTest::mousePress(m_view, Qt::LeftButton, {}, At({ 1, 0.5 }));
    // Row 1 is pressed at its first cell, so the selection must still start at that line's first
    // byte after the view has scrolled to the end.
    const auto top
        = static_cast<std::int32_t>(store.LineStart(m_view->Renderer.LastInput().FirstLine + 1));
    QTest::mouseMove(m_view, At({ 2, 0.5 }));
    QTest::mouseMove(m_view, QPoint(At({ 0, 0.5 }).x(), m_view->height() + 200));
    QTest::qWait(40 * CMouseSelection::AUTOSCROLL_MS);
    QTest::mouseRelease(
        m_view, Qt::LeftButton, {}, QPoint(At({ 0, 0.5 }).x(), m_view->height() + 200));
    EXPECT_TRUE(m_view->IsFollowing());
    EXPECT_EQ(store.SelStart, top);
    const std::string selected = Selected();
    EXPECT_EQ(selected.substr(selected.size() - 9), "line 299\n") << "through the end of the text";
}

TEST_F(MouseSelection, CopyPutsTheSelectionOnTheClipboardAndIsOfferedOnlyWithOne)
{
    // The log mixes CRLF breaks, a two-byte letter, a byte that is not UTF-8 and a tab. On the
    // clipboard each break becomes a single line feed and the byte FF becomes the replacement
    // character U+FFFD.
    Open("top\r\nna\xC3\xAFve\r\nbad \xFF byte\r\ntab\there\r\n");
    const auto copyEnabled = [this] {
        std::optional<CommandState> state;
        state = m_view->Commands().StateOf(ID_EDIT_COPY);
        EXPECT_TRUE(state);
        return state->Enabled;
    };
    EXPECT_FALSE(copyEnabled());
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // The tab, 8 cells wide, ends 6 pixels short of cell 8 (the gutter is not a whole number of
    // cells).
    Drag(At({ 1, 2.5 }), At({ 3, 8.0 }));
    EXPECT_TRUE(copyEnabled());
    ASSERT_TRUE(m_view->Commands().Run(ID_EDIT_COPY));
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
        QString::fromUtf8("\xC3\xAFve\nbad \xEF\xBF\xBD byte\ntab\th"));

    ASSERT_TRUE(m_view->Commands().Run(ID_EDIT_SELECT_ALL));
    EXPECT_TRUE(copyEnabled());
    ASSERT_TRUE(m_view->Commands().Run(ID_EDIT_COPY));
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
        QString::fromUtf8("top\nna\xC3\xAFve\nbad \xEF\xBF\xBD byte\ntab\there\n"));

    QTest::mouseClick(m_view, Qt::LeftButton, {}, At({ 0, 0.5 }));
    EXPECT_FALSE(copyEnabled());
}

TEST_F(MouseSelection, ACopyAboveTheLimitIsRefusedWithAMessageNamingTheFile)
{
    Open(kWords);
    // Start 0 with extent 9 is ten bytes, "alpha\nbeta". The limit of 8 refuses it, and the limit
    // of 10 takes it, so a text of exactly the limit passes.
    m_doc.Store.SetSelection(0, 9);
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    QString message;
    // CopySelection does not return while its message box is open. The timer fires in the box's
    // own event loop, and without it the test would hang there.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            message = box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    EXPECT_FALSE(
        CopySelection(m_doc.Store, AllLinesMap(), m_path, QClipboard::Clipboard, m_view, 8));
    EXPECT_TRUE(message.contains(m_path)) << message.toStdString();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    EXPECT_TRUE(
        CopySelection(m_doc.Store, AllLinesMap(), m_path, QClipboard::Clipboard, m_view, 10));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("alpha\nbeta"));
}

TEST_F(MouseSelection, AFindScrollsSidewaysToWhereTheCellsPlaceTheHit)
{
    // 300 wide characters take 600 cells but 900 bytes: the hit lies at cell 600.
    QByteArray wide;
    for (int i = 0; i < 300; ++i)
        wide += "\xE4\xB8\xAD";
    Open("top\n" + wide + "marker\n");
    m_view->FindHandler()(QByteArray("marker"), FIND_NEXT | FIND_FORWARD);
    const CLogRenderer& r = m_view->Renderer;
    const int columns = (m_view->width() - r.GutterWidth) / r.CharWidth;
    // The hit takes cells 600 to 605. The first column may not lie beyond 600, and the columns
    // shown must reach 606. Counting bytes would scroll to 900 and miss it.
    EXPECT_LE(r.LastInput().FirstColumn, 600);
    EXPECT_GE(r.LastInput().FirstColumn + columns, 606);
}

TEST_F(MouseSelection, SelectAllPutsTheTextInThePrimarySelectionAsADragDoes)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // X11 has such a selection, while Windows for one has not, and there the checks below could
    // not hold.
    if (!clipboard->supportsSelection())
        GTEST_SKIP() << "this platform has no primary selection";
    Open("one\ntwo\n");
    clipboard->setText(QStringLiteral("before"), QClipboard::Selection);
    ASSERT_TRUE(m_view->Commands().Run(ID_EDIT_SELECT_ALL));
    EXPECT_EQ(clipboard->text(QClipboard::Selection), QStringLiteral("one\ntwo\n"));
    Drag(At({ 1, 0.5 }), At({ 1, 2.5 }));
    EXPECT_EQ(clipboard->text(QClipboard::Selection), QStringLiteral("two"));
}

} // namespace
