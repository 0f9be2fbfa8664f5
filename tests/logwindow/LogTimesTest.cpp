/*
 * Checks how times are read from the lines of a log, be it a file or a stream, and how the
 * properties dialog, the status bar, Go to Time and the time column use them. A file test writes
 * app.log in a temporary directory, opens it as a document and builds a CLogTimes on it, or a
 * CLogWindow that takes the document over. New text goes into the same file or into a feed, and
 * the times follow once ReadAppended has run on the document. The two parameterised suites reuse
 * the fixture and run one body over a table of cases.
 */
#include "logwindow/LogTimes.h"

#include "document/SkimtrailDoc.h"
#include "logwindow/GoToTimeDlg.h"
#include "logwindow/LogPropertiesDlg.h"
#include "logwindow/LogWindow.h"
#include "logwindow/TimeColumn.h"
#include "source/SourceKinds.h"
#include "support/CaseName.h"
#include "time/TimeTestSupport.h"
#include "view/SkimtrailView.h"

#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

class LogTimesTest : public testing::Test
{
protected:
    // The default mode empties the file first, so a second call replaces the log; pass Append to
    // make it grow. The file closes on return, so the bytes are out before the document reads.
    bool Write(const QByteArray& text, QIODevice::OpenMode mode = QIODevice::WriteOnly)
    {
        QFile file(Path());
        return file.open(mode) && file.write(text) == text.size();
    }

    // Gives null when the write or the open fails, since ASSERT macros cannot be used in a
    // function that returns a value. Callers check for null before they go on.
    std::unique_ptr<CSkimtrailDoc> Open(const QByteArray& text)
    {
        auto document = std::make_unique<CSkimtrailDoc>();
        if (!Write(text) || !document->OnOpenDocument(Path()))
            return nullptr;
        return document;
    }

    QString Path() const { return m_dir.filePath(QStringLiteral("app.log")); }

    static std::string FormatOf(const CLogTimes& times)
    {
        return times.Layout() ? std::string(times.Layout()->Format->Name) : "none";
    }

    QTemporaryDir m_dir;
};

// The second text is 13 bytes where the first was 50, so the file has shrunk and the document
// starts over. The epoch stamp is 10:00:00 UTC on the same day, but in another format, so the old
// layout could not read it.
TEST_F(LogTimesTest, TheLayoutIsGuessedAtOpenAndAgainForTheFileAfterAStartOver)
{
    const std::unique_ptr<CSkimtrailDoc> document
        = Open("2026-12-25T10:00:00Z one\n2026-12-25T10:00:01Z two\n");
    ASSERT_NE(document, nullptr);
    CLogTimes times(document.get());
    EXPECT_EQ(FormatOf(times), "ISO 8601");

    ASSERT_TRUE(Write("1798192800 a\n"));
    document->ReadAppended();
    document->ReadAppended();
    ASSERT_FALSE(document->StartOverLines.empty());
    EXPECT_EQ(FormatOf(times), "epoch seconds");
    EXPECT_EQ(times.TimeOfLine(static_cast<std::int32_t>(document->StartOverLines.back())),
        TimeMicros { 1798192800 } * 1'000'000);
}

// An empty file gives nothing to guess from. The same CLogTimes must find the layout once the
// first stamped line is read, without being told to guess again.
TEST_F(LogTimesTest, ALogWithoutStampsInItsFirstLinesIsGuessedAsTheyArrive)
{
    const std::unique_ptr<CSkimtrailDoc> document = Open("");
    ASSERT_NE(document, nullptr);
    CLogTimes times(document.get());
    EXPECT_EQ(FormatOf(times), "none");
    EXPECT_FALSE(times.ByArrival()); // a file's lines were written before they were read

    ASSERT_TRUE(Write("2026-12-25T10:00:00Z one\n", QIODevice::Append));
    document->ReadAppended();
    EXPECT_EQ(FormatOf(times), "ISO 8601");
}

TEST_F(LogTimesTest, TheUsersChoiceOverridesTheGuess)
{
    const std::unique_ptr<CSkimtrailDoc> document = Open("2026-12-25T10:00:00Z one\n");
    ASSERT_NE(document, nullptr);
    CLogTimes times(document.get());
    times.SetChoice(std::string(NO_TIMESTAMPS));
    EXPECT_EQ(FormatOf(times), "none");
    EXPECT_EQ(times.TimeOfLine(0), std::nullopt);
    // Asked again because TimeOfLine has run since: looking up a time must not bring the guess
    // back while the choice rules it out. Guess() still tells what was found.
    EXPECT_EQ(FormatOf(times), "none");
    ASSERT_TRUE(times.Guess());
    EXPECT_EQ(
        DescribeStampLayout(times.Guess()), QStringLiteral("ISO 8601, at the start of each line"));

    times.SetChoice("YYYY/MM/DD HH:MM:SS"); // not in the lines: none is read
    EXPECT_EQ(times.TimeOfLine(0), std::nullopt);
    times.SetChoice("");
    EXPECT_EQ(FormatOf(times), "ISO 8601");
    EXPECT_TRUE(times.TimeOfLine(0));
}

// The stamp follows the six characters of "[web] ", and columns count from 1, hence column 7. The
// second dialog shows that the choice is read back from the times and not kept in the dialog.
TEST_F(LogTimesTest, PropertiesShowTheGuessAndItsOkGivesTheLogTheChoice)
{
    const std::unique_ptr<CSkimtrailDoc> document = Open("[web] 2026-12-25 10:00:00,123 start\n");
    ASSERT_NE(document, nullptr);
    CLogTimes times(document.get());
    dlgLogProperties dialog(*document, times);
    EXPECT_EQ(dialog.m_guess->text(), QStringLiteral("YYYY-MM-DD HH:MM:SS,mmm, at column 7"));
    EXPECT_EQ(dialog.m_timestamps->currentText(), QStringLiteral("As found"));
    dialog.m_timestamps->setCurrentText(QStringLiteral("No timestamps"));
    EXPECT_EQ(times.Choice(), "") << "only OK gives it";
    dialog.accept();
    EXPECT_EQ(times.Choice(), NO_TIMESTAMPS);

    dlgLogProperties again(*document, times);
    EXPECT_EQ(again.m_timestamps->currentText(), QStringLiteral("No timestamps"));
}

TEST_F(LogTimesTest, TheStatusBarTellsTheTimeOfTheLineUnderThePointer)
{
    const CScopedTimeZone zone("UTC");
    std::unique_ptr<CSkimtrailDoc> document
        = Open("banner\n2026-12-25 10:00:00,250 a\n    at Main.run()\n");
    ASSERT_NE(document, nullptr);
    CLogWindow window(std::move(document));
    QSignalSpy said(window.LogPane(), &CSkimtrailView::StatusMessage);
    Q_EMIT window.LogPane()->LineUnderPointer(0); // no time yet: nothing said
    Q_EMIT window.LogPane()->LineUnderPointer(2);
    ASSERT_EQ(said.count(), 1);
    EXPECT_EQ(said.at(0).at(0).toString(), QStringLiteral("Line 3: 2026-12-25 10:00:00.250"));
}

// A feed whose worker is the test: it hands over what the test says, when it says.
class CScriptedFeed : public CSourceFeed
{
public:
    using CSourceFeed::Put;
    using CSourceFeed::SetState;
};

// In microseconds, but only as fine as the millisecond clock it is made from, so two calls close
// together can give the same value.
TimeMicros Now()
{
    return QDateTime::currentMSecsSinceEpoch() * 1000;
}

TEST(LogTimesOfAStream, LinesWithoutStampsTakeTheTimeTheyArrived)
{
    static const CStandardInputKind standardInput;
    auto feed = std::make_unique<CScriptedFeed>();
    // Kept because the feed itself is moved into the document below; the test still needs it to
    // hand over text.
    CScriptedFeed* script = feed.get();
    script->SetState(FeedState::Live);
    CSkimtrailDoc document;
    ASSERT_TRUE(
        document.OpenFeed(std::move(feed), QStringLiteral("(standard input)"), standardInput));
    CLogTimes times(&document);
    const TimeMicros opened = Now();
    script->Put("one\ntwo\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return document.ReadAppended(); }));
    const TimeMicros between = Now();
    // Lets the millisecond clock move on, so that the third line's time is strictly later than
    // "between"; within one millisecond the two could be equal.
    QTest::qWait(5);
    script->Put("three\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return document.ReadAppended(); }));

    EXPECT_TRUE(times.ByArrival());
    ASSERT_TRUE(times.TimeOfLine(0));
    EXPECT_GE(*times.TimeOfLine(0), opened);
    // Both lines came in with one read, so they share one time.
    EXPECT_EQ(times.TimeOfLine(1), times.TimeOfLine(0));
    EXPECT_LE(*times.TimeOfLine(1), between);
    EXPECT_GT(*times.TimeOfLine(2), between);
    EXPECT_EQ(times.FirstLineAtOrAfter(between + 1), 2);
    EXPECT_EQ(times.TimeOfLine(3), std::nullopt); // after the last line break: nothing yet
    EXPECT_EQ(times.LastTime(), times.TimeOfLine(2));
}

// Go to Time with a filter that hides the DEBUG line: what is typed and what the dialog does.
struct GoToCase
{
    std::string name;
    const char* Typed;
    std::optional<std::int32_t> Row;
    const char* Message;
};

// GoogleTest finds this by argument type and prints the case's name in place of its raw bytes.
void PrintTo(const GoToCase& c, std::ostream* os)
{
    *os << c.name;
}

class GoToTimeDialog : public LogTimesTest, public testing::WithParamInterface<GoToCase>
{
};

TEST_P(GoToTimeDialog, FindsTheFirstShownLineAtOrAfterTheTimeOrSaysWhyNot)
{
    const GoToCase& c = GetParam();
    std::unique_ptr<CSkimtrailDoc> document
        = Open("2026-12-25 10:00:00 a\n2026-12-25 10:01:00 b\n2026-12-25 10:02:00 DEBUG c\n"
               "2026-12-25 10:03:00 d");
    ASSERT_NE(document, nullptr);
    CLogWindow window(std::move(document));
    window.Filters().SetRules(
        { { { FilterAction::Hide, "DEBUG", PatternKind::Literal, true, true } }, 0 });
    dlgGoToTime dialog(window.Times(), window.Document()->Store, window.LogPane()->Rows(),
        QStringLiteral("app.log"));
    dialog.m_edTime->setText(QString::fromLatin1(c.Typed));
    dialog.accept();
    EXPECT_EQ(dialog.FoundRow(), c.Row);
    // A dialog's result is Rejected until it is accepted, so this also shows that accept() leaves
    // the dialog open when no row is found.
    EXPECT_EQ(dialog.result(), c.Row ? QDialog::Accepted : QDialog::Rejected);
    EXPECT_EQ(dialog.m_message->text(), QString::fromLatin1(c.Message));
}

INSTANTIATE_TEST_SUITE_P(Typed, GoToTimeDialog,
    testing::Values(GoToCase { "AStampExactly", "10:01", 1, "" },
        GoToCase { "BetweenStamps", "10:00:30", 1, "" },
        GoToCase { "AHiddenLineGoesToTheNextShown", "10:02", 2, "" },
        GoToCase { "MinutesBeforeTheLast", "-1m", 2, "" },
        GoToCase { "PastTheLastLine", "10:05", std::nullopt,
            "No line of app.log shown is at or after 10:05" },
        GoToCase { "NotATime", "soon", std::nullopt,
            "\"soon\" is not a time: type one as 10:30, 2026-12-25 10:30:15 or -5m" },
        GoToCase { "ADayThatDoesNotExist", "2026-02-30 10:00", std::nullopt,
            "\"2026-02-30 10:00\" is not a time: type one as 10:30, 2026-12-25 10:30:15 or -5m" }),
    CaseName {});

// The typed time is a good one, so the message must blame the log and not the input.
TEST_F(LogTimesTest, GoToTimeInALogWithoutTimesSaysSo)
{
    std::unique_ptr<CSkimtrailDoc> document = Open("one\ntwo\n");
    ASSERT_NE(document, nullptr);
    CLogWindow window(std::move(document));
    dlgGoToTime dialog(window.Times(), window.Document()->Store, window.LogPane()->Rows(),
        QStringLiteral("app.log"));
    dialog.m_edTime->setText(QStringLiteral("10:00"));
    dialog.accept();
    EXPECT_EQ(dialog.FoundRow(), std::nullopt);
    EXPECT_EQ(dialog.m_message->text(), QStringLiteral("app.log has no line with a time"));
}

// Logs that are hard on the times: each line's time since the line before as the time column
// shows it, and Go to Time to each line's own time finds a line at least as late.
struct BadLogCase
{
    std::string name;
    const char* zone;
    std::vector<const char*> lines;
    // One entry for each line, since the test indexes it by line number; empty where there is no
    // earlier time to count from.
    std::vector<const char*> sinceTheLineBefore;
    // Set only where the stamps carry no year, as in syslog, so that the year does not hang on the
    // day the test runs.
    QDateTime modified = {};
};

void PrintTo(const BadLogCase& c, std::ostream* os)
{
    *os << c.name;
}

class BadLogTimes : public LogTimesTest, public testing::WithParamInterface<BadLogCase>
{
};

TEST_P(BadLogTimes, NoLineLosesItsPlaceInTime)
{
    const BadLogCase& c = GetParam();
    const CScopedTimeZone zone(c.zone);
    QByteArray text;
    // The last line gets no line break, as one would add an empty line to the store and upset the
    // line count checked below.
    for (const char* line : c.lines)
        text += QByteArray(line) + (line == c.lines.back() ? "" : "\n");
    ASSERT_TRUE(Write(text));
    if (c.modified.isValid()) {
        QFile file(Path());
        // ReadWrite keeps the text, where WriteOnly alone would empty the file. The time is set
        // after the write, which would have renewed it.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(c.modified, QFileDevice::FileModificationTime));
    }
    CSkimtrailDoc document;
    ASSERT_TRUE(document.OnOpenDocument(Path()));
    ASSERT_EQ(document.Store.LineCount, static_cast<std::int32_t>(c.lines.size()));
    CLogTimes times(&document);
    CTimeColumn column(times);
    column.SetShown(TimeShown::SinceTheLineBefore);
    for (std::int32_t line = 0; line < document.Store.LineCount; ++line) {
        SCOPED_TRACE(line);
        EXPECT_EQ(column.TextOf(document.Store, line),
            c.sinceTheLineBefore[static_cast<std::size_t>(line)]);
        const std::optional<TimeMicros> time = times.TimeOfLine(line);
        if (!time)
            continue;
        const std::optional<std::int32_t> found = times.FirstLineAtOrAfter(*time);
        ASSERT_TRUE(found);
        // Not equality, because times may go backwards: for a line at 10:00:01, an earlier line at
        // 10:00:05 is a right answer too. A found line without a time fails as well, since an
        // empty optional is less than one with a value.
        EXPECT_GE(times.TimeOfLine(*found), time);
    }
}

// In Berlin the clocks jump from 02:00 to 03:00 in March, so 01:59:59 to 03:00:00 is one second.
// In October 01:59:59 is still at +02:00, so 02:00:00+01:00 comes an hour and a second later. In
// MixedFormats the syslog line does not fit the layout and takes the time before, +0.000 s; the
// line after it then counts from 10:00:01.
INSTANTIATE_TEST_SUITE_P(Logs, BadLogTimes,
    testing::Values(BadLogCase { "SyslogAcrossNewYear", "UTC",
                        { "Dec 31 23:59:59 host a", "Jan  1 00:00:01 host b" }, { "", "+2.000 s" },
                        QDateTime(QDate(2027, 1, 1), QTime(0, 10), Qt::UTC) },
        BadLogCase { "ClocksGoForwardInTheLocalZone", "Europe/Berlin",
            { "2026-03-29 01:59:59 a", "2026-03-29 03:00:00 b" }, { "", "+1.000 s" } },
        BadLogCase { "ClocksGoBackInTheLocalZone", "Europe/Berlin",
            { "2026-10-25 01:59:59 a", "2026-10-25 02:00:00+01:00 b" }, { "", "+1 h 0 m" } },
        BadLogCase { "TimesGoingBackwards", "UTC",
            { "2026-12-25 10:00:05 a", "2026-12-25 10:00:01 b", "2026-12-25 10:00:03 c" },
            { "", "-4.000 s", "+2.000 s" } },
        BadLogCase { "ADateThatDoesNotExistTakesTheTimeBefore", "UTC",
            { "2026-02-28 10:00:00 a", "2026-02-30 10:00:00 b", "2026-03-01 10:00:00 c" },
            { "", "+0.000 s", "+1 d 0 h" } },
        BadLogCase { "MixedFormats", "UTC",
            { "2026-12-25T10:00:00Z a", "2026-12-25T10:00:01Z b", "Dec 25 10:00:05 host c",
                "2026-12-25T10:00:02Z d" },
            { "", "+1.000 s", "+0.000 s", "+1.000 s" } },
        BadLogCase { "NoStampInTheFirstLines", "UTC",
            { "banner", "starting up", "2026-12-25 10:00:00 a", "2026-12-25 10:00:01 b" },
            { "", "", "", "+1.000 s" } }),
    CaseName {});

} // namespace
