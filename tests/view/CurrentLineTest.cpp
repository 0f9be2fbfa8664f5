/*
 * Checks which line counts as current after a jump, a search or a click, how it is drawn, and what
 * Shift with a key and repeated clicks select. The tests drive a shown view over a sixty-line log,
 * then compare the store's selection and marks, and pixels grabbed from the view. Two tables
 * supply the reaching and the extending cases, some with only the even lines showing. Lines are
 * counted from 0 here, except by GoToLine, which counts from 1.
 */
#include "ShownViewFixture.h"
#include "find/FindRequest.h"
#include "render/HighlightLayers.h"
#include "render/SelectionText.h"
#include "resources/ResourceIds.h"
#include "support/CaseName.h"
#include "support/ListedRows.h"
#include "textstore/TextStore.h"
#include "view/SkimtrailView.h"

#include <QImage>
#include <QTest>

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

// Sixty short lines, "line NN", with " marker" on lines 10 and 30.
QByteArray Log()
{
    QByteArray text;
    for (int i = 0; i < 60; ++i)
        text += "line " + QByteArray::number(i).rightJustified(2, '0')
            + (i == 10 || i == 30 ? " marker" : "") + '\n';
    return text;
}

class CurrentLine : public ShownViewFixture
{
protected:
    const CLogRenderer& Renderer() const { return m_view->Renderer; }
    // Opens the log at its top.
    void OpenAtTop()
    {
        Open(Log());
        QTest::keyClick(m_view, Qt::Key_Home, Qt::ControlModifier);
    }
    // The y of the middle of the row that shows the line in the last paint; -1 when none does.
    int RowMiddle(std::int32_t line) const
    {
        const PaintInput& painted = Renderer().LastInput();
        const std::int32_t row = m_view->Rows().RowAtOrAfter(m_doc.Store, line);
        if (m_view->Rows().LineOfRow(m_doc.Store, row) != line)
            return -1;
        // FirstLine is a row here, not a store line, so it is subtracted from the row. The sum
        // assumes one row per line, which holds with word wrap as long as the lines are short.
        const int y = painted.FirstLineY + (row - painted.FirstLine) * Renderer().LineHeight
            + Renderer().LineHeight / 2;
        return y >= 0 && y < m_view->height() ? y : -1;
    }
    // The colour right of the text of the line's row, as the view painted it.
    std::optional<COLORREF> PastTextOf(std::int32_t line) const
    {
        const int y = RowMiddle(line);
        if (y < 0)
            return std::nullopt;
        const QImage picture = m_view->grab().toImage();
        return ColorRefFromQRgb(
            picture.pixel(Renderer().GutterWidth + 20 * Renderer().CharWidth, y));
    }
    std::string Selected() const
    {
        const CTextStore& store = m_doc.Store;
        if (store.SelExtent < 1)
            return {};
        // The end is the position of the last selected character itself, not the one after it. The
        // sum is made in 64 bits so that it cannot overflow.
        return SelectedText(
            store, store.SelStart, std::int64_t { store.SelStart } + store.SelExtent);
    }
};

enum class Reach
{
    GoToLine,
    NextTag,
    FindNext,
    Click,
};

struct ReachCase
{
    const char* name;
    Reach how;
    bool filtered; // only the even lines show
    bool wrap;
};

const ReachCase kReachCases[] = {
    { "go to line", Reach::GoToLine, false, false },
    { "next tag", Reach::NextTag, false, false },
    { "find next", Reach::FindNext, false, false },
    { "a click", Reach::Click, false, false },
    { "go to line among filtered rows", Reach::GoToLine, true, false },
    { "find next among filtered rows", Reach::FindNext, true, false },
    { "a click with word wrap", Reach::Click, false, true },
    { "next tag among filtered rows with word wrap", Reach::NextTag, true, true },
};

class CurrentLineReach : public CurrentLine, public ::testing::WithParamInterface<ReachCase>
{
};

TEST_P(CurrentLineReach, TheLineReachedIsDrawnOnABandOfItsOwn)
{
    const ReachCase& c = GetParam();
    Open(Log());
    CListedRows even(CListedRows::EveryNth(60, 2));
    if (c.filtered)
        m_view->SetRowMap(&even);
    m_view->SetWordWrap(c.wrap);
    m_doc.Store.SetMarks(30, MARK_TAG);
    m_view->EnsureLineVisible(24);
    m_view->repaint();
    ASSERT_GE(RowMiddle(30), 0) << "the target is on screen already";
    EXPECT_EQ(m_view->CurrentLine(), -1);
    switch (c.how) {
    case Reach::GoToLine:
        m_view->GoToLine(31);
        break;
    case Reach::NextTag:
        ASSERT_TRUE(m_view->Commands().Run(ID_NEXT_TAG));
        break;
    case Reach::FindNext:
        m_view->FindHandler()(QByteArray("marker"), FIND_NEXT | FIND_FORWARD);
        if (m_view->CurrentLine() == 10)
            m_view->FindAgain(true);
        break;
    case Reach::Click:
        QTest::mouseClick(m_view, Qt::LeftButton, {},
            QPoint(Renderer().GutterWidth + 2 * Renderer().CharWidth, RowMiddle(30)));
        break;
    }
    m_view->repaint();
    EXPECT_EQ(m_view->CurrentLine(), 30);
    const COLORREF band = ColorRefFromQRgb(CurrentLineBack(Renderer()));
    // Were the two colours equal, the checks below could not tell a band from the plain
    // background.
    ASSERT_NE(band, Renderer().TextBackColor);
    EXPECT_EQ(PastTextOf(30), band);
    EXPECT_EQ(PastTextOf(c.filtered ? 32 : 31), Renderer().TextBackColor);
}

INSTANTIATE_TEST_SUITE_P(Cases, CurrentLineReach, ::testing::ValuesIn(kReachCases), CaseName());

struct ExtendCase
{
    const char* name;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
    bool filtered;
    std::int32_t current;
    // When empty, the text is not compared and only the ends of the selection are checked.
    std::string selected;
};

const ExtendCase kExtendCases[] = {
    { "down twice", { { Qt::Key_Down, Qt::ShiftModifier }, { Qt::Key_Down, Qt::ShiftModifier } },
        false, 32, "line 30 marker\nline 31\nline 32\n" },
    { "down and back up past the start",
        { { Qt::Key_Down, Qt::ShiftModifier }, { Qt::Key_Up, Qt::ShiftModifier },
            { Qt::Key_Up, Qt::ShiftModifier } },
        false, 29, "line 29\nline 30 marker\n" },
    { "to the empty line after the last break", { { Qt::Key_End, Qt::ShiftModifier } }, false, 60,
        "" },
    { "to the top", { { Qt::Key_Home, Qt::ShiftModifier } }, false, 0, "" },
    { "down over filtered rows", { { Qt::Key_Down, Qt::ShiftModifier } }, true, 32,
        "line 30 marker\nline 32\n" },
};

class CurrentLineExtend : public CurrentLine, public ::testing::WithParamInterface<ExtendCase>
{
};

TEST_P(CurrentLineExtend, ShiftWithAKeyExtendsWholeLinesFromTheCurrentLine)
{
    const ExtendCase& c = GetParam();
    Open(Log());
    CListedRows even(CListedRows::EveryNth(60, 2));
    if (c.filtered)
        m_view->SetRowMap(&even);
    // Makes index 30 current; it stays the fixed end of the selection while the keys move the
    // other end.
    m_view->GoToLine(31);
    for (const auto& [key, modifiers] : c.keys)
        QTest::keyClick(m_view, key, modifiers);
    EXPECT_EQ(m_view->CurrentLine(), c.current);
    const CTextStore& store = m_doc.Store;
    const std::int32_t first = std::min(30, c.current);
    const std::int32_t last = std::max(30, c.current);
    EXPECT_EQ(store.SelStart, store.LineStart(first));
    EXPECT_EQ(store.SelStart + store.SelExtent + 1,
        last + 1 < store.LineCount ? store.LineStart(last + 1)
                                   : store.LineStart(last) + store.LineLength(last));
    if (!c.selected.empty()) {
        std::string copied = SelectedText(store, store.SelStart,
            std::int64_t { store.SelStart } + store.SelExtent, m_view->Rows());
        EXPECT_EQ(copied, c.selected);
    }
    EXPECT_GE(RowMiddle(c.current), 0) << "the current line is kept in sight";
}

INSTANTIATE_TEST_SUITE_P(Cases, CurrentLineExtend, ::testing::ValuesIn(kExtendCases), CaseName());

TEST_F(CurrentLine, ATripleClickSelectsTheLineAndLeavesItsTag)
{
    OpenAtTop();
    const QPoint point(Renderer().GutterWidth + 3 * Renderer().CharWidth, RowMiddle(2));
    QTest::mouseDClick(m_view, Qt::LeftButton, {}, point);
    ASSERT_EQ(m_doc.Store.LineMarks(2) & MARK_TAG, MARK_TAG) << "a double click still tags";
    // The third click at the same point selects the line and takes back the tag that the double
    // click set.
    QTest::mouseClick(m_view, Qt::LeftButton, {}, point);
    EXPECT_EQ(Selected(), "line 02\n");
    EXPECT_EQ(m_doc.Store.LineMarks(2) & MARK_TAG, 0u);
}

TEST_F(CurrentLine, ControlDoubleClickSelectsTheWordAndTagsNothing)
{
    OpenAtTop();
    // On the "a" of "marker" in line 10.
    const QPoint point(
        Renderer().GutterWidth + static_cast<int>(9.5 * Renderer().CharWidth), RowMiddle(10));
    QTest::mouseDClick(m_view, Qt::LeftButton, Qt::ControlModifier, point);
    EXPECT_EQ(Selected(), "marker");
    EXPECT_EQ(m_doc.Store.CountMarked(MARK_TAG), 0);
}

} // namespace
