/*
 * Drives a search over several open logs through the pane's own widgets, then checks the rows of
 * its table model, the status text and the selection in the log windows. A test writes real files
 * into a temporary folder, opens them as documents in log windows, hands the windows to the pane
 * and sets a pattern through the search bar. A search may outlast the call that starts it, so
 * results are read once the model says it is done. A model tester watches the rows throughout. The
 * table of live cases changes a file after the search and follows its rows with persistent
 * indexes.
 */
#include "document/SkimtrailDoc.h"
#include "logwindow/FindAllModel.h"
#include "logwindow/FindAllPane.h"
#include "logwindow/LogWindow.h"
#include "search/SearchBar.h"
#include "search/SearchFilter.h"
#include "support/CaseName.h"
#include "textstore/TextStore.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Find in All Logs over log windows of files in a folder of the test's own.
class FindAllTest : public ::testing::Test
{
protected:
    FindAllTest()
    {
        // Registers the window pointer with Qt's meta types, so that QSignalSpy can keep the
        // argument of LogChosen and a test can read it back with value<CLogWindow*>().
        qRegisterMetaType<CLogWindow*>();
        m_pane.resize(900, 500);
        // The click test takes a row's rectangle from the laid-out table, so the pane needs a size
        // and has to be shown.
        m_pane.show();
    }

    // Writes the file, then opens it, with MaxLines set before the open so that the limit holds
    // from the first read. The pointer returned is borrowed: m_windows owns the window, and it
    // dangles once a test resets that entry.
    CLogWindow* Open(const QString& name, const QByteArray& content,
        std::int32_t maxLines = CTextStore::MAX_LINES)
    {
        Write(name, content, QIODevice::WriteOnly);
        auto document = std::make_unique<CSkimtrailDoc>();
        document->MaxLines = maxLines;
        // An ASSERT returns without a value and so cannot stand in a function that returns a
        // pointer. A failed open is recorded here and the test runs on.
        EXPECT_TRUE(document->OnOpenDocument(m_dir.filePath(name)));
        m_windows.push_back(std::make_unique<CLogWindow>(std::move(document)));
        m_pane.AddLog(m_windows.back().get());
        return m_windows.back().get();
    }

    // The file closes when the helper returns, so the bytes are out before the caller has a
    // document read them. A failed ASSERT ends this helper, not the test that called it.
    void Write(const QString& name, const QByteArray& content, QIODevice::OpenMode mode)
    {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(mode));
        ASSERT_EQ(file.write(content), content.size());
    }

    // The regex box is set before the pattern, so the pattern is read the intended way from the
    // start. It returns after the wait, so the caller sees finished rows.
    void Search(const QString& pattern, bool regex = false)
    {
        m_pane.findChild<QCheckBox*>(QStringLiteral("SearchRegex"))->setChecked(regex);
        m_pane.Bar()->SetPattern(pattern);
        m_pane.Bar()->FlushPattern();
        WaitUntilDone();
    }

    // The macro runs the event loop while it polls, which lets queued results arrive. The limit is
    // in milliseconds.
    void WaitUntilDone() { QTRY_VERIFY_WITH_TIMEOUT(!Model()->IsSearching(), 20000); }

    CFindAllModel* Model() const { return m_pane.Model(); }

    // Each row as it reads: "app.log: 2 matching lines" for a header, "12: its text" for a line.
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (int row = 0; row < Model()->rowCount(); ++row)
            rows.push_back(RowText(row));
        return rows;
    }

    // A line below zero marks a header row, whose whole text sits in the line column. A line row
    // joins its two columns, number first, as in "2: ERROR disk".
    std::string RowText(int row) const
    {
        const QString first = Model()->index(row, CFindAllModel::LINE_COLUMN).data().toString();
        if (Model()->LineOfRow(row) < 0)
            return first.toStdString();
        return (first + QStringLiteral(": ")
            + Model()->index(row, CFindAllModel::TEXT_COLUMN).data().toString())
            .toStdString();
    }

    QString Status() const
    {
        return m_pane.Bar()->findChild<QLabel*>(QStringLiteral("SearchStatus"))->text();
    }

    // SelExtent is the last selected byte, not the one after it, hence the + 1. A selected "ERROR"
    // at byte 0 has SelStart 0 and SelExtent 4, and the range is 0 to 5.
    static std::string Selected(const CLogWindow* window)
    {
        const CTextStore& store = window->Document()->Store;
        return std::string(store.TextRange(store.SelStart, store.SelExtent + 1));
    }

    static std::int32_t SelectedLine(const CLogWindow* window)
    {
        const CTextStore& store = window->Document()->Store;
        return static_cast<std::int32_t>(store.LineIndexAt(store.SelStart));
    }

    QTemporaryDir m_dir;
    // Must be declared before the tester, which takes its model from here.
    CFindAllPane m_pane;
    // Every change of the rows is told as the views expect it, or the test stops there.
    QAbstractItemModelTester m_tester { m_pane.Model(),
        QAbstractItemModelTester::FailureReportingMode::Fatal };
    // Declared last and so destroyed first: the windows go while the pane that lists them still
    // lives.
    std::vector<std::unique_ptr<CLogWindow>> m_windows;
};

TEST_F(FindAllTest, EveryLogListsItsMatchingLinesInOrderUnderItsCount)
{
    // db.log has no match, yet it keeps a header with a count of 0 and is one of the 3 logs in the
    // status.
    Open(QStringLiteral("app.log"), "start\nERROR disk\nfine\nok ERROR again\n");
    Open(QStringLiteral("db.log"), "nothing here\n");
    Open(QStringLiteral("web.log"), "ERROR one\n");
    Search(QStringLiteral("ERROR"));
    EXPECT_EQ(Rows(),
        (std::vector<std::string> { "app.log: 2 matching lines", "2: ERROR disk",
            "4: ok ERROR again", "db.log: 0 matching lines", "web.log: 1 matching line",
            "1: ERROR one" }));
    EXPECT_EQ(Status(), QStringLiteral("3 matching lines in 3 logs"));
    // Without case, and a new pattern replaces every log's lines.
    Search(QStringLiteral("here|again"), true);
    EXPECT_EQ(Rows(),
        (std::vector<std::string> { "app.log: 1 matching line", "4: ok ERROR again",
            "db.log: 1 matching line", "1: nothing here", "web.log: 0 matching lines" }));
}

// One poll of a log that changes while its lines are listed.
struct LiveCase
{
    const char* name;
    QByteArray first;
    std::int32_t maxLines;
    QByteArray appended; // appended at the poll, or after the file was emptied when rewritten
    bool rewritten;
    // Searched as a regular expression, so ERROR$ matches at the end of a line and stops matching
    // when more text joins that line.
    QString pattern;
    std::vector<std::string> rows; // of app.log, after the poll; other.log follows unchanged
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case by name when it
// fails.
void PrintTo(const LiveCase& c, std::ostream* out)
{
    *out << c.name;
}

// Adds the parameter to the plain fixture, so that its helpers serve the live cases too.
class FindAllLiveTest : public FindAllTest, public ::testing::WithParamInterface<LiveCase>
{
};

TEST_P(FindAllLiveTest, TheRowsFollowTheLogAndEveryRowKeepsItsLine)
{
    const LiveCase& c = GetParam();
    CLogWindow* app = Open(QStringLiteral("app.log"), c.first, c.maxLines);
    Open(QStringLiteral("other.log"), "x ERROR\n");
    Search(c.pattern, true);
    // Holds each line row with its text as it was before the change. Headers are left out because
    // their counts may change. A persistent index is moved or made invalid by the model's own row
    // signals, so it shows what a view would keep.
    std::map<int, std::pair<QPersistentModelIndex, std::string>> before;
    for (int row = 0; row < Model()->rowCount(); ++row) {
        if (Model()->LineOfRow(row) >= 0)
            before[row] = { QPersistentModelIndex(Model()->index(row, 0)), RowText(row) };
    }

    Write(QStringLiteral("app.log"), c.appended,
        c.rewritten ? QIODevice::WriteOnly | QIODevice::Truncate : QIODevice::Append);
    // Reads until a call brings nothing, so the change is taken in whole however many reads it
    // needs.
    while (app->Document()->ReadAppended()) { }
    WaitUntilDone();

    // other.log was opened second, so its rows come after those of app.log and must stay the same
    // whatever happens there.
    std::vector<std::string> rows = c.rows;
    rows.insert(rows.end(), { "other.log: 1 matching line", "1: x ERROR" });
    EXPECT_EQ(Rows(), rows);
    // A row that stayed shows the line it showed; a line still listed is in the row it was.
    for (const auto& [row, kept] : before) {
        const auto& [index, text] = kept;
        // A valid index must still show its old text, wherever its row has moved. An invalid one
        // means that the row was removed, so its text may not be among the expected rows:
        // otherwise the model dropped and added a row for the same line.
        if (index.isValid())
            EXPECT_EQ(RowText(index.row()), text) << "was row " << row;
        else
            EXPECT_EQ(std::count(rows.begin(), rows.end(), text), 0) << text << " lost its row";
    }
}

INSTANTIATE_TEST_SUITE_P(FindAll, FindAllLiveTest,
    ::testing::Values(
        LiveCase { "GrowthAddsRows", "1 ERROR\n2\n", CTextStore::MAX_LINES, "3 ERROR\n4\n5 ERROR\n",
            false, QStringLiteral("ERROR"),
            { "app.log: 3 matching lines", "1: 1 ERROR", "3: 3 ERROR", "5: 5 ERROR" } },
        LiveCase { "TheLastLineGrowsIntoAMatch", "1 ERROR\n2 ERR", CTextStore::MAX_LINES, "OR\n",
            false, QStringLiteral("ERROR"),
            { "app.log: 2 matching lines", "1: 1 ERROR", "2: 2 ERROR" } },
        LiveCase { "TheLastLineGrowsOutOfItsMatch", "1 ERROR\n2 ERROR", CTextStore::MAX_LINES,
            " gone\n", false, QStringLiteral("ERROR$"),
            { "app.log: 1 matching line", "1: 1 ERROR" } },
        // As many rows as before, but the last one is another line.
        LiveCase { "TheLastLineLeavesAndANewOneComes", "1 ERROR\n2 ERROR", CTextStore::MAX_LINES,
            " gone\n3 ERROR\n", false, QStringLiteral("ERROR$"),
            { "app.log: 2 matching lines", "1: 1 ERROR", "3: 3 ERROR" } },
        // The oldest lines drop, and the lines keep the numbers of the file.
        LiveCase { "ADropKeepsTheFilesNumbers", "1 ERROR\n2\n3 ERROR\n4\n5 ERROR\n6\n7 ERROR\n", 8,
            "8\n9 ERROR\n10\n", false, QStringLiteral("ERROR"),
            { "app.log: 3 matching lines", "5: 5 ERROR", "7: 7 ERROR", "9: 9 ERROR" } },
        // The new file is read below the old text and numbered from 1.
        LiveCase { "AStartOverNumbersTheNewFileFromOne", "1 ERROR\n2\n3 ERROR\n",
            CTextStore::MAX_LINES, "1 new\n2 new ERROR\n", true, QStringLiteral("ERROR"),
            { "app.log: 3 matching lines", "1: 1 ERROR", "3: 3 ERROR", "2: 2 new ERROR" } }),
    CaseName());

TEST_F(FindAllTest, AClosedLogsRowsGo)
{
    Open(QStringLiteral("app.log"), "ERROR a\n");
    Open(QStringLiteral("web.log"), "b\nERROR b\n");
    Search(QStringLiteral("ERROR"));
    // Destroys the window without telling the pane, and nothing waits afterwards: rows and status
    // must be right as soon as the destructor returns.
    m_windows.front().reset();
    EXPECT_EQ(Rows(), (std::vector<std::string> { "web.log: 1 matching line", "2: ERROR b" }));
    EXPECT_EQ(Status(), QStringLiteral("1 matching line in 1 log"));
}

TEST_F(FindAllTest, ALogOpenedLaterIsSearchedToo)
{
    Open(QStringLiteral("app.log"), "ERROR a\n");
    Search(QStringLiteral("ERROR"));
    // The pattern stays in force, so adding the log to the pane is enough to have it searched.
    Open(QStringLiteral("web.log"), "b\nERROR b\n");
    WaitUntilDone();
    EXPECT_EQ(Rows(),
        (std::vector<std::string> {
            "app.log: 1 matching line", "1: ERROR a", "web.log: 1 matching line", "2: ERROR b" }));
}

TEST_F(FindAllTest, AClickOrEnterOnALineBringsItsLogUpWithTheHitSelected)
{
    CLogWindow* app = Open(QStringLiteral("app.log"), "a\nb ERROR\nc\n");
    CLogWindow* web = Open(QStringLiteral("web.log"), "x\ny\nz ERROR here\n");
    // The pattern is in lower case and the hits are in upper case, so the selection checked below
    // can come only from the text of the log.
    Search(QStringLiteral("error"));
    QSignalSpy chosen(&m_pane, &CFindAllPane::LogChosen);
    QTableView* results = m_pane.Results();
    // Headers count as rows: 0 is the header of app.log, 1 its line, 2 the header of web.log and 3
    // its line.
    const QModelIndex webLine = Model()->index(3, CFindAllModel::TEXT_COLUMN);
    QTest::mouseClick(
        results->viewport(), Qt::LeftButton, Qt::NoModifier, results->visualRect(webLine).center());
    // An ASSERT, because at(0) below needs a signal to be there.
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).value<CLogWindow*>(), web);
    EXPECT_EQ(Selected(web), "ERROR");
    EXPECT_EQ(SelectedLine(web), 2);

    results->setFocus();
    results->setCurrentIndex(Model()->index(1, CFindAllModel::TEXT_COLUMN));
    QTest::keyClick(results, Qt::Key_Return);
    // Reads the last signal, so the check does not depend on how many came before it.
    EXPECT_EQ(chosen.last().at(0).value<CLogWindow*>(), app);
    EXPECT_EQ(Selected(app), "ERROR");
    EXPECT_EQ(SelectedLine(app), 1);
}

TEST_F(FindAllTest, NextAndPreviousGoThroughTheLinesOfAllLogsAroundTheEnd)
{
    CLogWindow* app = Open(QStringLiteral("app.log"), "1 ERROR\n2\n3 ERROR\n");
    CLogWindow* web = Open(QStringLiteral("web.log"), "1 ERROR\n");
    Search(QStringLiteral("ERROR"));
    // The steps pass over the headers, and the fourth goes around from web.log to the first line
    // of app.log.
    const std::vector<std::pair<CLogWindow*, std::int32_t>> forward
        = { { app, 0 }, { app, 2 }, { web, 0 }, { app, 0 } };
    for (const auto& [window, line] : forward) {
        // Emits the bar's signal directly, so what is tested is how the pane answers it, not the
        // key or button behind it.
        Q_EMIT m_pane.Bar()->GoToMatch(true);
        EXPECT_EQ(Model()->LogOfRow(m_pane.Results()->currentIndex().row()), window);
        EXPECT_EQ(SelectedLine(window), line);
    }
    // One step back from the first line goes around the other way, to the last line of the last
    // log.
    Q_EMIT m_pane.Bar()->GoToMatch(false);
    EXPECT_EQ(Model()->LogOfRow(m_pane.Results()->currentIndex().row()), web);
}

TEST_F(FindAllTest, CtrlEndInTheListGoesToItsLastLineRatherThanToTheWindowsCommand)
{
    Open(QStringLiteral("app.log"), "1 ERROR\n2 ERROR\n3 ERROR\n");
    Search(QStringLiteral("ERROR"));
    // Stands for a window command on the same keys. Its shortcut would take the key press if the
    // list did not claim it first.
    QAction followEnd(&m_pane);
    followEnd.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_End));
    m_pane.addAction(&followEnd);
    QSignalSpy followed(&followEnd, &QAction::triggered);
    m_pane.activateWindow();
    // Shortcuts work in an active window. Without this wait the action might stay quiet for that
    // reason alone, and a count of 0 would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_pane));
    m_pane.Results()->setFocus();
    QTest::keyClick(m_pane.Results(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(m_pane.Results()->currentIndex().row(), 3);
    EXPECT_EQ(followed.count(), 0);
}

TEST_F(FindAllTest, AnInvalidPatternSaysTheEnginesReasonAndListsNothing)
{
    Open(QStringLiteral("app.log"), "ERROR (a\n");
    // Lists a match first, so that the invalid pattern has rows to clear.
    Search(QStringLiteral("ERROR"));
    Search(QStringLiteral("(a"), true);
    // Asks the matcher itself for the reason, so the test does not depend on how the regex engine
    // words it.
    const std::string reason = MakeMatcher("(a", PatternKind::Regex, false).Error;
    ASSERT_FALSE(reason.empty());
    EXPECT_TRUE(m_pane.Bar()->HasPatternError());
    EXPECT_EQ(Status(), QString::fromStdString(reason));
    EXPECT_EQ(Model()->rowCount(), 0);
    // The same text as a literal is valid, and found.
    Search(QStringLiteral("(a"), false);
    EXPECT_FALSE(m_pane.Bar()->HasPatternError());
    EXPECT_EQ(Rows(), (std::vector<std::string> { "app.log: 1 matching line", "1: ERROR (a" }));
}

TEST_F(FindAllTest, TheHitsAreMarkedWhereTheyLieInTheTextsCharacters)
{
    Open(QStringLiteral("app.log"), "é ERROR, ü ERROR\n");
    Search(QStringLiteral("ERROR"));
    const QModelIndex text = Model()->index(1, CFindAllModel::TEXT_COLUMN);
    EXPECT_EQ(text.data().toString(), QStringLiteral("é ERROR, ü ERROR"));
    // The role gives pairs of start and length, counted in characters of the QString. The file is
    // UTF-8, where é and ü take two bytes each, so the same hits start at bytes 3 and 13 but at
    // characters 2 and 11.
    EXPECT_EQ(
        text.data(CFindAllModel::HITS_ROLE).value<QList<int>>(), (QList<int> { 2, 5, 11, 5 }));
}

TEST_F(FindAllTest, ABigLogIsSearchedOnTheWorkersAndLosesNoLineWhileItGrows)
{
    QByteArray text;
    for (int i = 1; i <= 40000; ++i)
        text += "line " + QByteArray::number(i) + (i % 1000 == 0 ? " ERROR\n" : " fine\n");
    // The checks below need a search that is still running when FlushPattern returns, so the size
    // of the text is asserted.
    ASSERT_GT(text.size(), CSearchFilter::INLINE_BYTES);
    CLogWindow* app = Open(QStringLiteral("app.log"), text);
    // Search() would wait for the end, so the pattern is set by hand to leave the search running.
    m_pane.Bar()->SetPattern(QStringLiteral("ERROR"));
    m_pane.Bar()->FlushPattern();
    EXPECT_TRUE(Model()->IsSearching());
    EXPECT_TRUE(Status().startsWith(QStringLiteral("searching ... ")));
    // The log grows while its earlier lines are still being searched, and the new line has to join
    // their results.
    Write(QStringLiteral("app.log"), "line 40001 ERROR\n", QIODevice::Append);
    app->Document()->ReadAppended();
    WaitUntilDone();
    // Every 1000th of 40000 lines matches, which makes 40, and the appended line is the 41st. The
    // header is the extra row.
    ASSERT_EQ(Model()->rowCount(), 1 + 41);
    EXPECT_EQ(RowText(0), "app.log: 41 matching lines");
    EXPECT_EQ(RowText(1), "1000: line 1000 ERROR");
    EXPECT_EQ(RowText(41), "40001: line 40001 ERROR");
}

} // namespace
