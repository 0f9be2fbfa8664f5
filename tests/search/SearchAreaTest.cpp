/*
 * Drives a log view and its search area as a user would, with key presses and mouse clicks, and
 * checks the filtered pane, the status text and the selection in the log. A test writes a log
 * file, opens it through the document, types a pattern and waits for the background search to end.
 * Log and pane show the same store, so the tests compare store line indexes, which count from 0,
 * and read the log's selection from the store. Where the file grows, the test calls the document's
 * read itself in place of a timer.
 */
#include "search/SearchArea.h"

#include "document/SkimtrailDoc.h"
#include "search/SearchBar.h"
#include "search/SearchFilter.h"
#include "support/CaseName.h"
#include "support/ListedRows.h"
#include "textstore/TextStore.h"
#include "view/SkimtrailView.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// `count` lines from `first`; every fifth one says ERROR.
QByteArray Log(int first, int count)
{
    QByteArray text;
    for (int i = first; i < first + count; ++i) {
        text += "line " + QByteArray::number(i) + (i % 5 == 0 ? " ERROR disk slow" : " info ok")
            + '\n';
    }
    return text;
}

// A log window's search: a log view and its search area in a shown host.
class SearchAreaTest : public ::testing::Test
{
protected:
    // To be called first in a test, since m_log and m_area are null until then. A failed ASSERT in
    // a helper leaves only that helper, and the calling test runs on.
    void Open(const QByteArray& content)
    {
        m_path = m_dir.filePath(QStringLiteral("app.log"));
        Write(content, QIODevice::WriteOnly);
        ASSERT_TRUE(m_doc.OnOpenDocument(m_path));
        m_log = new CSkimtrailView(&m_doc);
        m_area = new CSearchArea(&m_doc, m_log, &m_host);
        // As the log window does, once the filter has its own connection.
        QObject::connect(&m_doc, &CSkimtrailDoc::LinesChanged, m_log, &CSkimtrailView::TextChanged);
        m_host.resize(700, 600);
        m_area->setGeometry(m_host.rect());
        m_host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_host));
        m_area->ShowBar(true);
        QCoreApplication::processEvents();
        Paint();
        // A pane too low for a few rows would leave the clicks and scroll checks of the tests
        // without room.
        ASSERT_GT(Pane()->height(), 3 * Pane()->Renderer.LineHeight);
    }

    void Write(const QByteArray& content, QIODevice::OpenMode mode)
    {
        QFile file(m_path);
        ASSERT_TRUE(file.open(mode));
        ASSERT_EQ(file.write(content), content.size());
    }

    void Paint()
    {
        // repaint() paints at once, without the event loop, so that LastInput() tells of the
        // current state when a test reads it. The second round paints with whatever the first one
        // changed.
        for (int i = 0; i < 2; ++i) {
            m_log->repaint();
            Pane()->repaint();
        }
    }

    // Types a pattern and waits until its search is done.
    void Search(const QString& pattern)
    {
        QLineEdit* field = Field();
        // With the old pattern selected, the first key typed replaces it.
        field->selectAll();
        QTest::keyClicks(field, pattern);
        // The search begins only after a pause in typing. Without this wait the filter could still
        // be idle, and the check below would pass before the search had started.
        QTest::qWait(CSearchBar::TYPING_PAUSE_MS + 50);
        QTRY_VERIFY_WITH_TIMEOUT(!m_area->Filter()->IsSearching(), 10000);
        Paint();
    }

    QLineEdit* Field() const
    {
        // The tests find widgets by their object names; findChild gives null if a name no longer
        // fits.
        return m_area->findChild<QLineEdit*>(QStringLiteral("SearchPattern"));
    }
    QString Status() const
    {
        return m_area->findChild<QLabel*>(QStringLiteral("SearchStatus"))->text();
    }
    CSkimtrailView* Pane() const { return m_area->FilteredView(); }
    const CTextStore& Store() const { return m_doc.Store; }
    std::vector<std::int32_t> PaneLines() const
    {
        // Goes through the pane's row map, not through what is painted, so rows scrolled out of
        // sight are listed too.
        std::vector<std::int32_t> lines;
        const CRowMap& rows = Pane()->Rows();
        for (std::int32_t row = 0; row < rows.RowCount(Store()); ++row)
            lines.push_back(rows.LineOfRow(Store(), row));
        return lines;
    }
    QPoint RowPoint(const CSkimtrailView* view, std::int32_t row) const
    {
        // Counts from the first line of the last painting, so paint before calling it. The point
        // is at half the row's height: with FirstLineY 0, FirstLine 10 and a line height of 16,
        // row 12 gives 0 + 2 * 16 + 8 = 40. It takes each row to be one line high, which does not
        // hold for wrapped lines.
        const CLogRenderer& r = view->Renderer;
        return { r.GutterWidth + 3 * r.CharWidth,
            r.LastInput().FirstLineY + (row - r.LastInput().FirstLine) * r.LineHeight
                + r.LineHeight / 2 };
    }
    // Clicks the pane's row of a log line, wherever the pane was scrolled.
    void ClickPaneLine(std::int32_t line)
    {
        const std::int32_t row = Pane()->Rows().RowAtOrAfter(Store(), line);
        Pane()->EnsureLineVisible(line);
        Paint();
        QTest::mouseClick(Pane(), Qt::LeftButton, Qt::NoModifier, RowPoint(Pane(), row));
    }
    std::string Selected() const
    {
        // SelExtent is the distance from the first to the last selected character, hence the + 1:
        // "slow" has an extent of 3.
        return std::string(Store().TextRange(Store().SelStart, Store().SelExtent + 1));
    }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // host goes before the document its views point to, and the document before the directory with
    // its file.
    QTemporaryDir m_dir;
    QString m_path;
    CSkimtrailDoc m_doc;
    QWidget m_host;
    CSkimtrailView* m_log = nullptr;
    CSearchArea* m_area = nullptr;
};

TEST_F(SearchAreaTest, ThePaneListsTheMatchingLinesAndFollowsTheGrowingLog)
{
    Open(Log(0, 200));
    Search(QStringLiteral("ERROR"));
    std::vector<std::int32_t> expected;
    for (std::int32_t i = 0; i < 200; i += 5)
        expected.push_back(i);
    EXPECT_EQ(PaneLines(), expected);
    EXPECT_EQ(Status(), QStringLiteral("40 matching lines"));
    ASSERT_TRUE(Pane()->IsFollowing());

    // The log grows: the new matching lines are in the pane at the poll, which stays at its end.
    Write(Log(200, 30), QIODevice::Append);
    // The event loop does not run between this read and the checks below, so the appended lines
    // have to be filtered by the time the call returns. Of 200 to 229, six say ERROR, which makes
    // 46.
    m_doc.ReadAppended();
    Paint();
    for (std::int32_t i = 200; i < 230; i += 5)
        expected.push_back(i);
    EXPECT_EQ(PaneLines(), expected);
    EXPECT_EQ(Status(), QStringLiteral("46 matching lines"));
    EXPECT_TRUE(Pane()->IsFollowing());
    // The last row shows in full above the pane's horizontal bar, if it has one.
    const std::int32_t lastRow = static_cast<std::int32_t>(expected.size()) - 1;
    const int lastY = RowPoint(Pane(), lastRow).y();
    EXPECT_GT(lastY, 0);
    // RowPoint gives the middle of the row; half a line height more is its lower edge.
    EXPECT_LE(lastY + Pane()->Renderer.LineHeight / 2, Pane()->height());
}

TEST_F(SearchAreaTest, AClickOnAPaneLineShowsItsMatchSelectedInTheLog)
{
    Open(Log(0, 400));
    Search(QStringLiteral("disk"));
    ClickPaneLine(15);
    Paint();
    EXPECT_EQ(Selected(), "disk");
    // The click falls on column 3, inside the word "line", while the selection starts at column
    // 14: it is the match that gets selected, not the place clicked.
    EXPECT_EQ(Store().SelStart, Store().LineStart(15) + std::string("line 15 ERROR ").size());
    const CLogRenderer& log = m_log->Renderer;
    EXPECT_LE(log.LastInput().FirstLine, 15);
    EXPECT_GT(log.LastInput().FirstLine + m_log->height() / log.LineHeight, 15);
}

TEST_F(SearchAreaTest, EnterAndF3GoThroughTheMatchesInTheLog)
{
    Open(Log(0, 16)); // all in sight: the walk starts at the top
    Search(QStringLiteral("slow"));
    const std::string::size_type column = std::string("line 0 ERROR disk ").size();
    const std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys { { Qt::Key_Return, {} },
        { Qt::Key_F3, {} }, { Qt::Key_F3, {} }, { Qt::Key_F3, Qt::ShiftModifier } };
    const std::vector<std::int32_t> lines { 0, 5, 10, 5 };
    for (std::size_t i = 0; i < keys.size(); ++i) {
        QTest::keyClick(Field(), keys[i].first, keys[i].second);
        EXPECT_EQ(Selected(), "slow") << "key " << i;
        const std::int32_t line = Store().LineIndexAt(Store().SelStart);
        ASSERT_GE(line, 0);
        EXPECT_EQ(line, lines[i]) << "key " << i;
        EXPECT_EQ(static_cast<std::size_t>(Store().SelStart - Store().LineStart(line)),
            column + (lines[i] >= 10 ? 1 : 0))
            << "key " << i;
    }
}

TEST_F(SearchAreaTest, ATagSetInThePaneIsTheTagOfTheLogLine)
{
    Open(Log(0, 50));
    Search(QStringLiteral("ERROR"));
    const std::int32_t row = Pane()->Rows().RowAtOrAfter(Store(), 10);
    QTest::mouseDClick(Pane(), Qt::LeftButton, Qt::NoModifier, RowPoint(Pane(), row));
    EXPECT_NE(Store().LineMarks(10) & MARK_TAG, 0u);
    EXPECT_EQ(Store().CountMarked(MARK_TAG), 1);
}

// While the pattern is invalid, no hits of the one before show as if they were its.
TEST_F(SearchAreaTest, AnInvalidPatternClearsTheHitsOfThePreviousOne)
{
    Open(Log(0, 50));
    Search(QStringLiteral("ERROR"));
    ASSERT_FALSE(PaneLines().empty());
    m_area->findChild<QCheckBox*>(QStringLiteral("SearchRegex"))->click();
    // The open bracket makes this no valid expression, though it would do as literal text, so the
    // box has to be ticked first.
    Search(QStringLiteral("ERROR(disk"));
    EXPECT_TRUE(m_area->Bar()->HasPatternError());
    EXPECT_TRUE(Status().contains(QStringLiteral("offset"))) << Status().toStdString();
    EXPECT_TRUE(PaneLines().empty());
    EXPECT_EQ(m_log->Highlight(), nullptr);
    EXPECT_EQ(Pane()->Highlight(), nullptr);

    // Mended, it searches again.
    Search(QStringLiteral("ERROR(disk)?"));
    EXPECT_FALSE(m_area->Bar()->HasPatternError());
    EXPECT_EQ(PaneLines().size(), 10u);
    EXPECT_NE(m_log->Highlight(), nullptr);
}

TEST_F(SearchAreaTest, EscapeHidesTheBarAndThePane)
{
    Open(Log(0, 50));
    Search(QStringLiteral("ERROR"));
    QTest::keyClick(Field(), Qt::Key_Escape);
    EXPECT_FALSE(m_area->IsBarShown());
    EXPECT_TRUE(Pane()->isHidden());
    EXPECT_FALSE(m_area->Filter()->HasPattern());
    // Shown again, it searches the pattern still in the field.
    m_area->ShowBar(true);
    // No typing pause is waited for here: ShowBar has to start the search itself, or this would
    // pass at once on an idle filter and the pane would be empty.
    QTRY_VERIFY_WITH_TIMEOUT(!m_area->Filter()->IsSearching(), 10000);
    EXPECT_EQ(PaneLines().size(), 10u);
}

} // namespace

namespace {

TEST_F(SearchAreaTest, ALineThePatternRunsTooLongOnIsSkippedAndTheSearchGoesOn)
{
    // Big enough that the workers meet the runaway line, after the pattern was taken.
    Open(QByteArray("fine\n").repeated(60000) + QByteArray(40000, 'a') + "b\nfine\n");
    m_area->findChild<QCheckBox*>(QStringLiteral("SearchRegex"))->click();
    // On the long line (a+)+ can split the run of letters in a huge number of ways, and the "b"
    // after it makes each of them fail at the $.
    Search(QStringLiteral("(a+)+$|fine"));
    EXPECT_EQ(PaneLines().size(), 60001u);
    EXPECT_EQ(PaneLines().back(), 60001);
    EXPECT_TRUE(Status().endsWith(
        QStringLiteral("1 line skipped: the pattern ran too long on it (line 60001)")))
        << Status().toStdString();
    EXPECT_NE(m_log->Highlight(), nullptr);
    EXPECT_NE(Pane()->Highlight(), nullptr);
}

// A hit search walks past a line it cannot finish on, and says so once.
TEST_F(SearchAreaTest, NextWalksPastALineThePatternRunsTooLongOn)
{
    Open("ERROR " + QByteArray(40, 'a') + "b\nok\nERROR again\n");
    QStringList said;
    QObject::connect(
        m_area, &CSearchArea::StatusMessage, [&](const QString& text) { said << text; });
    m_area->findChild<QCheckBox*>(QStringLiteral("SearchRegex"))->click();
    Search(QStringLiteral("ERROR|(a+)+$"));
    EXPECT_EQ(PaneLines(), (std::vector<std::int32_t> { 0, 2 }));
    QTest::keyClick(Field(), Qt::Key_Return);
    EXPECT_EQ(Selected(), "ERROR");
    EXPECT_EQ(Store().SelStart, 0);
    QTest::keyClick(Field(), Qt::Key_Return);
    EXPECT_EQ(Store().SelStart, Store().LineStart(2));
    // Comparing the whole list also shows that neither the search nor the first Return sent a
    // message.
    EXPECT_EQ(
        said, QStringList { QStringLiteral("Went past line 1: the pattern ran too long on it") });
}

} // namespace

namespace {

TEST_F(SearchAreaTest, ALogTruncatedAndWrittenAgainShowsTheNewFilesMatchesToo)
{
    Open(Log(0, 20));
    Search(QStringLiteral("ERROR"));
    EXPECT_EQ(PaneLines(), (std::vector<std::int32_t> { 0, 5, 10, 15 }));
    // The log starts over shorter: it is read again below the old text.
    Write(Log(100, 6), QIODevice::WriteOnly | QIODevice::Truncate);
    m_doc.ReadAppended();
    Paint();
    EXPECT_EQ(PaneLines(), (std::vector<std::int32_t> { 0, 5, 10, 15, 20, 25 }));
    EXPECT_EQ(std::string(Store().TextRange(Store().LineStart(20), 8)), "line 100");
}

} // namespace

namespace {

TEST_F(SearchAreaTest, ACappedLogDroppingItsOldestLinesKeepsThePaneRight)
{
    // Set before the log is opened. The lines written add up to some 1.2 million bytes, more than
    // the 1,048,576 of one MiB.
    m_doc.MaxLogMiB = 1;
    Open(Log(0, 1000));
    Search(QStringLiteral("ERROR"));
    // More than the cap arrives over a few polls: the oldest lines go, matching ones with them.
    for (int first = 1000; first < 61000; first += 20000) {
        Write(Log(first, 20000), QIODevice::Append);
        // One call need not take in all that was appended, so it is repeated until it returns
        // false.
        while (m_doc.ReadAppended()) { }
    }
    QTRY_VERIFY_WITH_TIMEOUT(!m_area->Filter()->IsSearching(), 10000);
    // Without dropped lines the comparison below would not test what this case is about.
    ASSERT_GT(Store().DroppedLines, 0);
    // Built from the store as it stands, since the number in a line is no longer its index once
    // older lines are gone.
    std::vector<std::int32_t> expected;
    for (std::int32_t line = 0; line < Store().LineCount; ++line) {
        const LineEntry entry = Store().Entry(line);
        if (std::string_view(Store().TextRange(entry.Offset, entry.Length)).find("ERROR")
            != std::string_view::npos)
            expected.push_back(line);
    }
    EXPECT_EQ(PaneLines(), expected);
}

} // namespace

namespace {

TEST_F(SearchAreaTest, EnterInThePaneShowsTheMatchOfItsActiveLine)
{
    Open(Log(0, 100));
    Search(QStringLiteral("slow"));
    ClickPaneLine(40);
    // The log view's selection moves away, and Enter brings the pane's line back.
    m_doc.Store.SetSelection(0, 2);
    QTest::keyClick(Pane(), Qt::Key_Return);
    EXPECT_EQ(Selected(), "slow");
    EXPECT_EQ(Store().LineIndexAt(Store().SelStart), 40);
}

} // namespace

namespace {

TEST_F(SearchAreaTest, WithoutASelectionTheWalkStartsAtTheTopLineShownAndWrapsAround)
{
    Open(Log(0, 300));
    Search(QStringLiteral("slow"));
    m_log->GoToLine(101); // line index 100 at the top
    Paint();
    ASSERT_EQ(m_log->Renderer.LastInput().FirstLine, 100);
    QTest::keyClick(Field(), Qt::Key_Return);
    EXPECT_EQ(Store().LineIndexAt(Store().SelStart), 100);
    QTest::keyClick(Field(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(Store().LineIndexAt(Store().SelStart), 95);

    // Past the last match it goes on at the first, and the status bar says so.
    QSignalSpy said(m_area, &CSearchArea::StatusMessage);
    const std::string last(Store().TextRange(Store().LineStart(295), Store().LineLength(295)));
    // Puts the selection on the last match of the log, as 295 is the last multiple of 5 below 300.
    // The extent of 3 covers the four letters of "slow".
    m_doc.Store.SetSelection(static_cast<std::int32_t>(Store().LineStart(295)
                                 + static_cast<std::int64_t>(last.find("slow"))),
        3);
    QTest::keyClick(Field(), Qt::Key_Return);
    EXPECT_EQ(Store().LineIndexAt(Store().SelStart), 0);
    // The spy was made after the earlier steps, so the one message it holds is from this Return.
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0][0].toString().startsWith(QStringLiteral("Passed the end of ")));
}

TEST_F(SearchAreaTest, ThePaneWrapsAsItsLogDoes)
{
    Open(Log(0, 50));
    Search(QStringLiteral("ERROR"));
    EXPECT_FALSE(Pane()->IsWordWrap());
    m_log->SetWordWrap(true);
    Paint();
    EXPECT_TRUE(Pane()->IsWordWrap());
    EXPECT_TRUE(Pane()->Renderer.LastInput().WordWrap);
    // It works the other way too: turned off in the pane, wrapping goes off in the log.
    Pane()->SetWordWrap(false);
    EXPECT_FALSE(m_log->IsWordWrap());
}

// The log pane hides lines: the pane lists only the matching lines it shows, keeps up with
// the lines that arrive and with a change of what shows, and Next passes over hidden hits.
TEST_F(SearchAreaTest, ThePaneListsOnlyTheMatchingLinesTheLogPaneShows)
{
    Open(Log(0, 100));
    // Every line but 20..39.
    const auto shownOf = [](std::int32_t count) {
        std::vector<std::int32_t> lines;
        for (std::int32_t line = 0; line < count; ++line) {
            if (line < 20 || line >= 40)
                lines.push_back(line);
        }
        return lines;
    };
    // The log view keeps a pointer to this local map, so the view has to be gone before the test
    // returns.
    CListedRows rows(shownOf(100));
    m_log->SetRowMap(&rows);
    Search(QStringLiteral("ERROR"));
    std::vector<std::int32_t> expected;
    for (std::int32_t i = 0; i < 100; i += 5) {
        if (i < 20 || i >= 40)
            expected.push_back(i);
    }
    EXPECT_EQ(PaneLines(), expected);
    // Of the 20 lines with ERROR, the map hides 20, 25, 30 and 35.
    EXPECT_EQ(Status(), QStringLiteral("16 matching lines"));

    Write(Log(100, 10), QIODevice::Append);
    m_doc.ReadAppended();
    // Follows the read, because the new list names lines up to 109, which the store must have by
    // then. RowsChanged then tells the view that its map has other contents.
    rows.Set(shownOf(110));
    m_log->RowsChanged();
    expected.push_back(100);
    expected.push_back(105);
    EXPECT_EQ(PaneLines(), expected);

    // From the hit on line 15, Next goes to line 40's.
    m_log->ShowText(static_cast<std::int32_t>(Store().LineStart(15)) + 8, 5);
    QTest::keyClick(Field(), Qt::Key_F3);
    EXPECT_EQ(Store().LineIndexAt(Store().SelStart), 40);

    rows.Set(CListedRows::EveryNth(110, 10));
    m_log->RowsChanged();
    // The multiples of ten all say ERROR, so the pane lists just what the map shows. Nothing is
    // waited for: the pane must be right when RowsChanged returns.
    EXPECT_EQ(PaneLines(), CListedRows::EveryNth(110, 10));
    // The log view goes first: it paints through the map.
    delete m_area;
    m_area = nullptr;
}

TEST_F(SearchAreaTest, ThePaneScrollsSidewaysToAHitFarInALongLine)
{
    const QByteArray padding(600, '.');
    Open("short ERROR\n" + padding + " ERROR far out\nshort ERROR again\n");
    Search(QStringLiteral("far"));
    ASSERT_EQ(PaneLines(), std::vector<std::int32_t> { 1 });
    QTest::keyClick(Field(), Qt::Key_Return);
    Pane()->repaint();
    const CLogRenderer& pane = Pane()->Renderer;
    // Whole characters that fit beside the gutter. The space, ERROR and another space put "far" at
    // column 607, so the columns shown must begin at 607 or before and reach 610.
    const int columns = (Pane()->width() - pane.GutterWidth) / pane.CharWidth;
    const auto hit = static_cast<int>(padding.size()) + 7;
    EXPECT_LE(pane.LastInput().FirstColumn, hit);
    EXPECT_GE(pane.LastInput().FirstColumn + columns, hit + 3);
}

struct FillCase
{
    const char* name;
    std::int32_t start; // in line 1, "line 1 info ok"
    std::int32_t extent;
    bool regex;
    QString field;
};

const FillCase kFillCases[] = {
    { "a word", 7, 3, false, QStringLiteral("info") },
    { "as a literal in a regular expression", 5, 5, true, QStringLiteral("1\\ info") },
    { "not across lines", 7, 40, false, QStringLiteral("kept") },
    { "not from nothing selected", 0, 0, false, QStringLiteral("kept") },
};

// Takes the parameter through WithParamInterface, as SearchAreaTest already is a ::testing::Test
// and TestWithParam would bring in a second one.
class SearchAreaFillTest : public SearchAreaTest, public ::testing::WithParamInterface<FillCase>
{
};

TEST_P(SearchAreaFillTest, TheFieldOpensWithTheTextSelectedInOneLine)
{
    const FillCase& c = GetParam();
    Open(Log(0, 20));
    Search(QStringLiteral("kept"));
    if (c.regex)
        m_area->findChild<QCheckBox*>(QStringLiteral("SearchRegex"))->click();
    m_area->ShowBar(false);
    // Selected while the bar is hidden, because the field takes the text over when the bar opens.
    m_doc.Store.SetSelection(static_cast<std::int32_t>(Store().LineStart(1)) + c.start, c.extent);
    m_area->ShowBar(true);
    EXPECT_EQ(Field()->text(), c.field);
    // A widget has the focus only in an active window, and the platform may not make the test's
    // window active.
    EXPECT_TRUE(Field()->hasFocus() || !m_host.isActiveWindow());
}

INSTANTIATE_TEST_SUITE_P(Cases, SearchAreaFillTest, ::testing::ValuesIn(kFillCases), CaseName());

} // namespace
