/*
 * Checks that copying, tag keys, searching and tagging pass over the lines a filter hides, and
 * that the view keeps its place when the filter changes. The fixture's row map turns a row on
 * screen into a line of the store, and the tests fill it by hand in place of a real filter. A
 * change takes two steps in this order: a new list in the map, then RowsChanged on the view.
 * Results are read from the store, the clipboard, the status messages and the follow text.
 */
#include "ShownViewFixture.h"
#include "document/SkimtrailDoc.h"
#include "find/FindRequest.h"
#include "resources/ResourceIds.h"
#include "support/ListedRows.h"
#include "textstore/TextStore.h"
#include "view/SkimtrailView.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// `count` lines from `first`, each "line NNNNNN", with a line break after each.
QByteArray Lines(int first, int count)
{
    QByteArray text;
    for (int i = first; i < first + count; ++i)
        text += QByteArray("line ") + QByteArray::number(i).rightJustified(6, '0') + '\n';
    return text;
}

// The log pane over a map that hides lines, made for the test.
class FilteredPane : public ShownViewFixture
{
protected:
    void TearDown() override
    {
        // The view paints through the map: it goes first.
        delete m_view;
        m_view = nullptr;
    }

    void OpenFiltered(const QByteArray& content, std::vector<std::int32_t> lines)
    {
        // A fatal assertion only leaves the function it is in, so this check stops the helper when
        // Open fails, and the tests wrap their call to the helper in the same way.
        ASSERT_NO_FATAL_FAILURE(Open(content));
        m_rows.Set(std::move(lines));
        m_view->SetRowMap(&m_rows);
        m_view->repaint();
    }

    // The store line on the top row of the last paint.
    std::int32_t TopLine() const
    {
        return m_rows.LineOfRow(m_doc.Store, m_view->Renderer.LastInput().FirstLine);
    }
    QPoint At(int row, double cells) const
    {
        const CLogRenderer& r = m_view->Renderer;
        return { r.GutterWidth + static_cast<int>(cells * r.CharWidth),
            r.LastInput().FirstLineY + row * r.LineHeight + r.LineHeight / 2 };
    }
    QPoint Gutter(int row) const { return { m_view->Renderer.CharWidth * 3, At(row, 0).y() }; }
    QString Copied()
    {
        // Puts known text in the clipboard first, so that a copy that does nothing cannot pass on
        // what an earlier one left there.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        EXPECT_TRUE(m_view->Commands().Run(ID_EDIT_COPY));
        return QGuiApplication::clipboard()->text();
    }
    // Sends a find as the Find dialog does; true when it raised a message box, which is closed.
    bool FindRaisedABox(const char* text, std::uint32_t flags)
    {
        bool boxed = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxed = true;
                box->button(QMessageBox::Ok)->click();
            }
        });
        // A modal box keeps FindHandler from returning, so the timer must already be running: it
        // fires in the box's own event loop and clicks OK. If no box comes up, boxed stays false.
        watch.start(0);
        m_view->FindHandler()(QByteArray(text), flags);
        return boxed;
    }
    std::int32_t SelectedLine() const { return m_doc.Store.LineIndexAt(m_doc.Store.SelStart); }

    CListedRows m_rows;
};

TEST_F(FilteredPane, CopyTakesOnlyTheShownLinesOfWhatIsSelected)
{
    ASSERT_NO_FATAL_FAILURE(OpenFiltered("line 0\nline 1\nline 2\nline 3\nline 4", { 0, 2, 4 }));
    // The points are worked out here, from the paint in OpenFiltered, and not again for each drag.
    // The later cases therefore rely on the rows and the gutter staying where they are.
    const struct
    {
        const char* Name;
        bool Wrap;
        QPoint From;
        QPoint To;
        QString Text;
    } drags[] = {
        { "a drag across folds", false, At(0, 2.5), At(2, 3.5),
            QStringLiteral("ne 0\nline 2\nline") },
        { "a wrapped drag across a fold", true, At(1, 2.5), At(2, 3.5),
            QStringLiteral("ne 2\nline") },
        { "whole lines from the gutter", false, Gutter(0), Gutter(1),
            QStringLiteral("line 0\nline 2\n") },
    };
    for (const auto& c : drags) {
        SCOPED_TRACE(c.Name);
        m_view->SetWordWrap(c.Wrap);
        m_view->repaint();
        QTest::mousePress(m_view, Qt::LeftButton, {}, c.From);
        QTest::mouseMove(m_view, (c.From + c.To) / 2);
        QTest::mouseMove(m_view, c.To);
        QTest::mouseRelease(m_view, Qt::LeftButton, {}, c.To);
        EXPECT_EQ(Copied(), c.Text);
    }
    ASSERT_TRUE(m_view->Commands().Run(ID_EDIT_SELECT_ALL));
    // The text has no break after its last line, so the copy ends without one.
    EXPECT_EQ(Copied(), QStringLiteral("line 0\nline 2\nline 4"));
}

TEST_F(FilteredPane, TagKeysGoOnlyToTaggedLinesThatShow)
{
    ASSERT_NO_FATAL_FAILURE(OpenFiltered(Lines(0, 300), CListedRows::EveryNth(300, 3)));
    QStringList said;
    QObject::connect(
        m_view, &CSkimtrailView::StatusMessage, [&](const QString& text) { said << text; });
    // Every third line shows, so 150 and 153 do and 151 does not.
    m_doc.Store.SetMarks(151, MARK_TAG);
    QTest::keyClick(m_view, Qt::Key_Home, Qt::ControlModifier);
    ASSERT_TRUE(m_view->Commands().Run(ID_NEXT_TAG));
    EXPECT_EQ(said.size(), 1) << "the only tag is hidden";
    EXPECT_EQ(TopLine(), 0);

    m_doc.Store.SetMarks(240, MARK_TAG);
    for (const int command : { ID_NEXT_TAG, ID_NEXT_TAG, ID_PREV_TAG }) {
        ASSERT_TRUE(m_view->Commands().Run(command));
        EXPECT_EQ(TopLine(), 240);
    }
    EXPECT_EQ(said.size(), 1);
}

TEST_F(FilteredPane, FindGoesOnlyToHitsOnLinesThatShow)
{
    ASSERT_NO_FATAL_FAILURE(OpenFiltered(Lines(0, 300), CListedRows::EveryNth(300, 3)));
    QTest::keyClick(m_view, Qt::Key_Home, Qt::ControlModifier);
    const struct
    {
        const char* Text;
        std::uint32_t Flags;
        bool NotFound;
        std::int32_t Line;
    } steps[] = {
        { "000151", FIND_NEXT | FIND_FORWARD, true, -1 },
        { "line 0002", FIND_NEXT | FIND_FORWARD, false, 201 },
        { "line 0002", FIND_NEXT | FIND_FORWARD, false, 204 },
        { "line 0002", FIND_NEXT | FIND_BACKWARD, false, 201 },
        // Not found: the selection stays on the last hit that showed.
        { "000203", FIND_NEXT | FIND_FORWARD, true, 201 },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << step.Text << " to " << step.Line);
        EXPECT_EQ(FindRaisedABox(step.Text, step.Flags), step.NotFound);
        EXPECT_EQ(m_doc.Store.SelExtent > 0 ? SelectedLine() : -1, step.Line);
    }
}

TEST_F(FilteredPane, TagAllTagsOnlyTheLinesThatShow)
{
    ASSERT_NO_FATAL_FAILURE(OpenFiltered(Lines(0, 300), CListedRows::EveryNth(300, 3)));
    // This tag is on a hidden line and is missing from the result below: tagging all replaces the
    // earlier tags, hidden ones included.
    m_doc.Store.SetMarks(151, MARK_TAG);
    EXPECT_FALSE(FindRaisedABox("line 00020", FIND_TAG_ALL));
    std::vector<std::int32_t> tagged;
    for (std::int32_t line = 0; line < m_doc.Store.LineCount; ++line) {
        if ((m_doc.Store.LineMarks(line) & MARK_TAG) != 0)
            tagged.push_back(line);
    }
    EXPECT_EQ(tagged, (std::vector<std::int32_t> { 201, 204, 207 }));
    // Only hidden lines hold the text: nothing shown is tagged, and the user is told.
    EXPECT_TRUE(FindRaisedABox("line 000151", FIND_TAG_ALL));
    // The three tags of the first run are gone as well, although this run tagged nothing.
    EXPECT_EQ(m_doc.Store.CountMarked(MARK_TAG), 0);
}

TEST_F(FilteredPane, NewRowsKeepTheTopLineOrTheNearestShownLineAfterIt)
{
    const struct
    {
        const char* Name;
        std::vector<std::int32_t> Lines;
        const char* State;
    } cases[] = {
        { "the top line still shows", CListedRows::EveryNth(300, 2), "Held at line 101" },
        { "the nearest line after it", CListedRows::EveryNth(300, 3), "Held at line 103" },
        { "every line again", CListedRows::EveryNth(300, 1), "Held at line 101" },
    };
    ASSERT_NO_FATAL_FAILURE(OpenFiltered(Lines(0, 300), CListedRows::EveryNth(300, 1)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        m_rows.Set(CListedRows::EveryNth(300, 1));
        m_view->RowsChanged();
        m_view->GoToLine(101);
        ASSERT_EQ(m_view->FollowStateText(), QStringLiteral("Held at line 101"));
        m_rows.Set(c.Lines);
        // The map already holds the new rows at this point, so the old top line can no longer be
        // found by looking up the old row in it.
        m_view->RowsChanged();
        EXPECT_EQ(m_view->FollowStateText(), QString::fromLatin1(c.State));
    }
}

TEST_F(FilteredPane, AFollowingPaneStaysAtTheEndAndAHeldOneKeepsItsLineAsLinesArrive)
{
    ASSERT_NO_FATAL_FAILURE(OpenFiltered(Lines(0, 300), CListedRows::EveryNth(300, 3)));
    ASSERT_TRUE(m_view->IsFollowing());
    // Replacing the rows must not end following, although the number of rows changes from 100 to
    // 150.
    m_rows.Set(CListedRows::EveryNth(300, 2));
    m_view->RowsChanged();
    EXPECT_TRUE(m_view->IsFollowing());

    m_view->GoToLine(101);
    WriteFile(Lines(300, 60), QIODevice::Append);
    m_doc.ReadAppended();
    // The new lines pass, and so does a context line of theirs above the top.
    std::vector<std::int32_t> shown = CListedRows::EveryNth(360, 2);
    shown.insert(shown.begin() + 30, 59);
    m_rows.Set(shown);
    m_view->RowsChanged();
    EXPECT_EQ(m_view->FollowStateText(), QStringLiteral("Held at line 101"));
}

} // namespace
