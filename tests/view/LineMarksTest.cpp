/*
 * Checks the marks a reader sets between log lines, first on a bare store and then through a shown
 * view. Marks carry line numbers that count from the start of the log, so DroppedLines must be
 * subtracted before such a number is used as an index into the store. The view tests set marks by
 * key, by command or by RestoreMarks, then look at the mark list, at what was last painted and at
 * where the tag keys stop.
 */
#include "view/LineMarks.h"

#include "ShownViewFixture.h"
#include "resources/ResourceIds.h"
#include "textstore/TextStore.h"

#include <QDateTime>
#include <QSignalSpy>

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

QByteArray NumberedLines(int count)
{
    QByteArray text;
    for (int line = 0; line < count; ++line)
        text += "line " + QByteArray::number(line) + '\n';
    return text;
}

std::vector<std::int64_t> LinesOf(const std::vector<LineMark>& marks)
{
    std::vector<std::int64_t> lines;
    for (const LineMark& mark : marks)
        lines.push_back(mark.Line);
    return lines;
}

TEST(NextLogLine, IsTheLastLineWhileItIsEmptyElseTheOneAfterIt)
{
    const struct
    {
        const char* Name;
        const char* Text;
        std::int64_t Dropped;
        std::int64_t Next;
    } cases[] = {
        { "an empty log", "", 0, 0 },
        { "ended lines", "a\nb\n", 0, 2 },
        { "a line still being written", "a\nb", 0, 2 },
        { "past dropped lines", "a\n", 70, 71 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        CTextStore store;
        const std::string text = c.Text;
        if (!text.empty())
            store.Append(text.data(), static_cast<std::int32_t>(text.size()));
        store.DroppedLines = c.Dropped;
        EXPECT_EQ(NextLogLine(store), c.Next);
    }
}

TEST(LineMarks, RestoredMarksAreThoseOfLinesHeldOneALineInOrderAndGoWithTheirLines)
{
    CTextStore store;
    const QByteArray text = NumberedLines(30);
    store.Append(text.constData(), static_cast<std::int32_t>(text.size()));
    CLineMarks marks;
    // Of these six, 45 lies past the 30 lines and -1 before them, and the second 20 repeats a line
    // already marked. What is left comes out sorted, though it was handed over unsorted.
    marks.Restore({ { 20, 3 }, { 2, 1 }, { 45, 9 }, { 20, 4 }, { 12, 2 }, { -1, 0 } }, store);
    EXPECT_EQ(LinesOf(marks.All()), (std::vector<std::int64_t> { 2, 12, 20 }));

    // Lines 0 to 9 drop: the marks of the lines still held stay on them.
    store.DropOldest(static_cast<std::int32_t>(store.LineStart(10)));
    ASSERT_EQ(store.DroppedLines, 10);
    marks.ForgetDropped(store);
    EXPECT_EQ(LinesOf(marks.All()), (std::vector<std::int64_t> { 12, 20 }));
    EXPECT_TRUE(marks.IsMarked(12));
    EXPECT_FALSE(marks.IsMarked(2));
    EXPECT_EQ(store.LineText(static_cast<std::int32_t>(12 - store.DroppedLines)), "line 12");
}

class MarkTest : public ShownViewFixture
{
protected:
    std::vector<std::int64_t> MarkedLines() const { return LinesOf(m_view->Marks().All()); }
};

TEST_F(MarkTest, EnterAndInsertMarkMarkTheLastLineOnceWithTheTimeAndWriteNothing)
{
    Open("one\ntwo\n");
    // Taken before the key press, so that this and a second reading afterwards enclose the mark's
    // time, whole seconds included.
    const std::int64_t before = QDateTime::currentSecsSinceEpoch();
    QTest::keyClick(m_view, Qt::Key_Return);
    ASSERT_EQ(MarkedLines(), std::vector<std::int64_t> { 1 });
    EXPECT_GE(m_view->Marks().All()[0].Time, before);
    EXPECT_LE(m_view->Marks().All()[0].Time, QDateTime::currentSecsSinceEpoch());
    // The rule is painted under the line.
    EXPECT_EQ(m_view->Renderer.LastInput().Marks.size(), 1u);

    // Again with nothing new: still one mark there. The keypad's Enter and the command alike.
    QTest::keyClick(m_view, Qt::Key_Enter);
    ASSERT_TRUE(m_view->Commands().Run(ID_INSERT_MARK));
    EXPECT_EQ(MarkedLines(), std::vector<std::int64_t> { 1 });

    // A line still being written is the last line.
    WriteFile("three", QIODevice::Append);
    ASSERT_TRUE(m_doc.ReadAppended());
    ASSERT_TRUE(m_view->Commands().Run(ID_INSERT_MARK));
    EXPECT_EQ(MarkedLines(), (std::vector<std::int64_t> { 1, 2 }));

    // The log is read back from disk to show that marking left the bytes as the test wrote them.
    QFile file(m_path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("one\ntwo\nthree"));
}

TEST_F(MarkTest, EnterInAPaneThatPicksRowsPicksARowAndMarksNothing)
{
    Open("one\ntwo\n");
    m_view->PickRows();
    const QSignalSpy picked(m_view, &CSkimtrailView::RowActivated);
    QTest::keyClick(m_view, Qt::Key_Return);
    EXPECT_EQ(picked.count(), 1);
    EXPECT_TRUE(m_view->Marks().All().empty());
}

TEST_F(MarkTest, AnEmptyLogHasNoLineToMarkAndSaysSo)
{
    Open("");
    const QSignalSpy messages(m_view, &CSkimtrailView::StatusMessage);
    QTest::keyClick(m_view, Qt::Key_Return);
    EXPECT_TRUE(m_view->Marks().All().empty());
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.at(0).at(0).toString().contains(m_path));
}

TEST_F(MarkTest, TagKeysStopAtMarksAsAtTagsBothWays)
{
    // Marks at 60 and 180 and tags at 5 and 120 interleave, so a search that looked at one kind
    // alone would miss every other stop.
    Open(NumberedLines(200));
    EXPECT_FALSE(m_view->Commands().StateOf(ID_NEXT_TAG)->Enabled);
    m_view->RestoreMarks({ { 60, 0 }, { 180, 0 } });
    EXPECT_TRUE(m_view->Commands().StateOf(ID_NEXT_TAG)->Enabled);
    m_doc.Store.SetMarks(5, MARK_TAG);
    m_doc.Store.SetMarks(120, MARK_TAG);

    QTest::keyClick(m_view, Qt::Key_Home, Qt::ControlModifier);
    // Whole rows only, so a line counted as visible is shown in full height.
    const int rows = m_view->height() / m_view->Renderer.LineHeight;
    const struct
    {
        Qt::KeyboardModifiers Modifiers;
        std::int32_t Line;
    } steps[] = {
        { Qt::NoModifier, 5 },
        { Qt::NoModifier, 60 },
        { Qt::NoModifier, 120 },
        { Qt::NoModifier, 180 },
        { Qt::NoModifier, 5 },
        { Qt::ShiftModifier, 180 },
        { Qt::ShiftModifier, 120 },
        { Qt::ShiftModifier, 60 },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "to line " << step.Line);
        ASSERT_TRUE(
            m_view->Commands().Run(step.Modifiers == Qt::NoModifier ? ID_NEXT_TAG : ID_PREV_TAG));
        const std::int32_t top = m_view->Renderer.LastInput().FirstLine;
        EXPECT_LE(top, step.Line);
        EXPECT_LT(step.Line, top + rows);
    }
}

TEST_F(MarkTest, MarksOfDroppedLinesGoAndTheOthersStayOnTheirLines)
{
    // The limit has to stand before the log is opened and grown. Going from 30 to 45 lines then
    // exceeds 40 and makes the store drop its oldest.
    m_doc.MaxLines = 40;
    Open(NumberedLines(30));
    m_view->RestoreMarks({ { 3, 0 }, { 25, 0 } });
    WriteFile(NumberedLines(45).mid(NumberedLines(30).size()), QIODevice::Append);
    // One read need not take in all that was appended, so reading goes on until it reports nothing
    // more.
    while (m_doc.ReadAppended()) { }
    ASSERT_GT(m_doc.Store.DroppedLines, 3);
    ASSERT_LE(m_doc.Store.DroppedLines, 25);
    EXPECT_EQ(MarkedLines(), std::vector<std::int64_t> { 25 });
    EXPECT_EQ(
        m_doc.Store.LineText(static_cast<std::int32_t>(25 - m_doc.Store.DroppedLines)), "line 25");
}

} // namespace
