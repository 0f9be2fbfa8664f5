/*
 * Checks the pane that takes the selected log line apart into fields, or shows it as text when it
 * has no fields to give. A test opens a file, or a feed with entries of its own, in a log window,
 * turns the pane on by its command, selects a line and reads the pane's tree or text. JSON,
 * logfmt, journal entries and plain text are covered, and so are lines too deep or too long to
 * take apart. The tests of the field menu go on into the log's filter: a triggered action must
 * change which rows the log pane shows.
 */
#include "document/SkimtrailDoc.h"
#include "logwindow/LineDetailsPane.h"
#include "logwindow/LogWindow.h"
#include "resources/ResourceIds.h"
#include "source/SourceRegistry.h"
#include "view/SkimtrailView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using Entry = std::vector<SourceField>;

// A feed whose lines were made of entries with fields of their own, as a journal's are.
class CEntryFeed : public CSourceFeed
{
public:
    CEntryFeed(std::string text, std::vector<Entry> entries)
        : m_entries(std::move(entries))
    {
        Put(std::move(text));
        SetState(FeedState::Live);
    }

    bool LineFields(std::int64_t line, Entry& fields, std::string& why) const override
    {
        if (line >= std::ssize(m_entries)) {
            why = "Its entry is no longer in the journal.";
            return false;
        }
        fields = m_entries[static_cast<std::size_t>(line)];
        return true;
    }

private:
    std::vector<Entry> m_entries;
};

// A log window on a file of text, with its details pane open.
class LineDetails : public testing::Test
{
protected:
    // Reports failure by its result, so that the ASSERT_TRUE around the call ends the test itself.
    bool Open(const QByteArray& text)
    {
        const QString path = m_dir.filePath(QStringLiteral("app.log"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return false;
        // Closing writes out what QFile still buffers, so the document finds the whole text.
        file.close();
        auto document = std::make_unique<CSkimtrailDoc>();
        if (!document->OnOpenDocument(path))
            return false;
        m_window = std::make_unique<CLogWindow>(std::move(document));
        return m_window->Commands().Run(ID_VIEW_LINE_DETAILS);
    }

    // Like Open, but the text comes from a feed and the fields from its entries. SourceKindOf
    // takes the kind of source from the name, which begins with "journal:".
    bool OpenEntries(std::string text, std::vector<Entry> entries)
    {
        const QByteArray name = "journal:" + QFile::encodeName(m_dir.path());
        auto document = std::make_unique<CSkimtrailDoc>();
        if (!document->OpenFeed(std::make_unique<CEntryFeed>(std::move(text), std::move(entries)),
                QString::fromUtf8(name), SourceKindOf(name)))
            return false;
        m_window = std::make_unique<CLogWindow>(std::move(document));
        return m_window->Commands().Run(ID_VIEW_LINE_DETAILS);
    }

    // Gives null when no top-level field has the key, so a test asserts the result before using
    // it.
    QTreeWidgetItem* TopField(const QString& key)
    {
        const QTreeWidget& fields = *Pane().Fields();
        for (int i = 0; i < fields.topLevelItemCount(); ++i) {
            if (fields.topLevelItem(i)->text(0) == key)
                return fields.topLevelItem(i);
        }
        return nullptr;
    }

    // Selects the first byte of a line, as a hit that Find brings up.
    void Select(std::int32_t line)
    {
        const CTextStore& store = m_window->Document()->Store;
        m_window->LogPane()->ShowText(static_cast<std::int32_t>(store.LineStart(line)), 1);
    }

    // Usable only after Open or OpenEntries has succeeded, since there is no window before that.
    CLineDetailsPane& Pane() { return *m_window->Details(); }

    // The top-level fields shown: "key=value", separated by " | ".
    std::string TopFields()
    {
        std::string text;
        const QTreeWidget& fields = *Pane().Fields();
        for (int i = 0; i < fields.topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = fields.topLevelItem(i);
            if (!text.empty())
                text += " | ";
            text += item->text(0).toStdString() + '=' + item->text(1).toStdString();
        }
        return text;
    }

    // Compares the whole text of the action, so finding it also checks the wording, key and value
    // included.
    QAction* MenuAction(QMenu& menu, const QString& text)
    {
        for (QAction* action : menu.actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<CLogWindow> m_window;
};

TEST_F(LineDetails, ShowsTheFieldsOfAJsonLineWithNestedObjectsFolded)
{
    ASSERT_TRUE(Open(R"({"level":"info","msg":"up","req":{"id":7,"ok":true}})"
                     "\n"
                     R"({"level":"error","msg":"disk \"full\"","code":null})"
                     "\n"));
    // Goes to the second line and then back to the first, so the pane must replace its fields each
    // time.
    Select(1);
    ASSERT_FALSE(Pane().ShowsText());
    EXPECT_EQ(TopFields(), R"(level="error" | msg="disk \"full\"" | code=null)");
    EXPECT_EQ(Pane().Heading(), QStringLiteral("Line 2"));

    Select(0);
    // The nested object is one field with a short summary. Its own two fields are children in the
    // tree, there but not expanded.
    EXPECT_EQ(TopFields(), R"(level="info" | msg="up" | req={…} 2 fields)");
    const QTreeWidgetItem* request = Pane().Fields()->topLevelItem(2);
    ASSERT_EQ(request->childCount(), 2);
    EXPECT_FALSE(request->isExpanded());
    EXPECT_EQ(request->child(0)->text(1), QStringLiteral("7"));
}

TEST_F(LineDetails, ShowsTheFieldsOfALogfmtLine)
{
    ASSERT_TRUE(Open("ts=1 level=info msg=started\n"
                     "ts=2 level=warn msg=\"disk nearly full\" used=93\n"));
    Select(1);
    ASSERT_FALSE(Pane().ShowsText());
    // Logfmt values are shown in quotes whether or not the line has them, so ts=2 reads ts="2". A
    // JSON number stays bare.
    EXPECT_EQ(TopFields(), R"(ts="2" | level="warn" | msg="disk nearly full" | used="93")");
}

TEST_F(LineDetails, FollowsTheLineClicked)
{
    ASSERT_TRUE(Open("level=info n=0 msg=a\nlevel=info n=1 msg=b\nlevel=info n=2 msg=c\n"));
    m_window->resize(800, 400);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    QCoreApplication::processEvents();
    CSkimtrailView* log = m_window->LogPane();
    // The line height and the position of the first line, both used below, come from a paint.
    log->repaint();
    const int height = log->Renderer.LineHeight;
    ASSERT_GT(height, 0);
    // The middle of the third line: two whole lines below the top of the first, plus half a line.
    // The click lands 10 pixels right of the gutter, on the text.
    const int y = log->Renderer.LastInput().FirstLineY + 2 * height + height / 2;
    QTest::mouseClick(log, Qt::LeftButton, {}, QPoint(log->Renderer.GutterWidth + 10, y));
    // Item 1 is the field n, and the third line holds n=2.
    EXPECT_EQ(Pane().Fields()->topLevelItem(1)->text(1), QStringLiteral("\"2\""));
}

TEST_F(LineDetails, AFieldsMenuCopiesItsValueAsRead)
{
    ASSERT_TRUE(Open(R"({"msg":"disk \"full\"","tags":["a"]})"
                     "\n"));
    Select(0);
    const std::unique_ptr<QMenu> menu = Pane().FieldMenu(Pane().Fields()->topLevelItem(0));
    MenuAction(*menu, QStringLiteral("Copy Value"))->trigger();
    // The tree shows the value as JSON, with its backslashes, but the clipboard gets the string
    // they stand for.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("disk \"full\""));
    MenuAction(*menu, QStringLiteral("Copy Key and Value"))->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("msg = disk \"full\""));

    // An array's element has a value but no key of its own to make a rule of.
    QTreeWidgetItem* element = Pane().Fields()->topLevelItem(1)->child(0);
    const std::unique_ptr<QMenu> elementMenu = Pane().FieldMenu(element);
    EXPECT_TRUE(MenuAction(*elementMenu, QStringLiteral("Copy Value"))->isEnabled());
    // The rule's action is found by how its text begins, because the rest depends on the field.
    for (QAction* action : elementMenu->actions()) {
        if (action->text().startsWith(QStringLiteral("Hide lines"))) {
            EXPECT_FALSE(action->isEnabled());
        }
    }
}

TEST_F(LineDetails, FollowsTheLineFindFinds)
{
    ASSERT_TRUE(Open("level=info n=0\nlevel=error n=1\nlevel=info n=2\n"));
    // The pane has to follow the selection that a search makes, with no click on the line.
    m_window->LogPane()->OnFindRequest("error", FIND_NEXT | FIND_FORWARD);
    ASSERT_FALSE(Pane().ShowsText());
    EXPECT_EQ(TopFields(), R"(level="error" | n="1")");
}

// A rule asked for from a field goes to the log's filter and hides the lines that hold it,
// whichever way they write it, and no line where the field holds another value.
TEST_F(LineDetails, AFieldsRuleHidesTheLinesWithThatValue)
{
    ASSERT_TRUE(Open(R"({"level":"debug","msg":"a"})"
                     "\n"
                     R"({"level": "debug", "msg":"b"})"
                     "\n"
                     R"({"level":"debugging","msg":"c"})"
                     "\n"
                     R"({"msg":"level debug"})"
                     "\n"));
    Select(0);
    QTreeWidgetItem* level = Pane().Fields()->topLevelItem(0);
    const std::unique_ptr<QMenu> menu = Pane().FieldMenu(level);
    QAction* hide = MenuAction(*menu, QStringLiteral("Hide lines with level = debug"));
    ASSERT_NE(hide, nullptr);
    hide->trigger();

    const CTextStore& store = m_window->Document()->Store;
    const CRowMap& rows = m_window->LogPane()->Rows();
    ASSERT_EQ(rows.RowCount(store), 3); // the last two and the empty last line
    EXPECT_EQ(rows.LineOfRow(store, 0), 2);
    EXPECT_EQ(rows.LineOfRow(store, 1), 3);
}

// The log may grow while a field's menu is open, and the pane then show the line anew.
TEST_F(LineDetails, AFieldsMenuKeepsItsFieldWhileTheLineShownIsReadAgain)
{
    // The second line has no newline yet, so it is still open to growth while it is shown.
    ASSERT_TRUE(Open(R"({"level":"info"})"
                     "\n"
                     R"({"level":"debug"})"));
    Select(1);
    const std::unique_ptr<QMenu> menu = Pane().FieldMenu(Pane().Fields()->topLevelItem(0));
    QFile file(m_dir.filePath(QStringLiteral("app.log")));
    ASSERT_TRUE(file.open(QIODevice::Append));
    // The leading newline ends the line on show, and a third line with the same value follows.
    ASSERT_GT(file.write("\n{\"level\":\"debug\"}\n"), 0);
    file.close();
    ASSERT_TRUE(m_window->Document()->ReadAppended());

    QAction* hide = MenuAction(*menu, QStringLiteral("Hide lines with level = debug"));
    ASSERT_NE(hide, nullptr);
    hide->trigger();
    const CTextStore& store = m_window->Document()->Store;
    const CRowMap& rows = m_window->LogPane()->Rows();
    ASSERT_EQ(rows.RowCount(store), 2); // the first and the empty last line
    EXPECT_EQ(rows.LineOfRow(store, 0), 0);
}

// The lines around it make this a JSON log. The one that does not parse is shown as it is, though
// it contains a brace.
TEST_F(LineDetails, ALineThatIsNotJsonInAJsonLogShowsAsText)
{
    ASSERT_TRUE(Open(R"({"level":"info"})"
                     "\n"
                     "panic: runtime error {\n"
                     R"({"level":"info"})"
                     "\n"));
    Select(1);
    EXPECT_TRUE(Pane().ShowsText());
    EXPECT_EQ(Pane().Text(), QStringLiteral("panic: runtime error {"));
}

TEST_F(LineDetails, ALineTooDeepToReadShowsAsTextAndSaysSo)
{
    // The arrays are all closed again, so this is well-formed JSON and its depth alone keeps it
    // from being shown as fields.
    const QByteArray deep = QByteArray(R"({"a":)") + QByteArray(10'000, '[')
        + QByteArray(10'000, ']') + QByteArray("}\n");
    ASSERT_TRUE(Open(QByteArray(R"({"level":"info"})") + '\n' + deep));
    Select(1);
    ASSERT_TRUE(Pane().ShowsText());
    EXPECT_TRUE(Pane().Text().startsWith(QStringLiteral("(too deep)")));
}

TEST_F(LineDetails, AHugeLineShowsOnlyItsStartAsText)
{
    // The value alone is 50 MiB, far more than the pane should copy into its text.
    const QByteArray huge
        = QByteArray(R"({"msg":")") + QByteArray(50 * 1024 * 1024, 'x') + QByteArray("\"}\n");
    ASSERT_TRUE(Open(QByteArray(R"({"level":"info"})") + '\n' + huge));
    Select(1);
    ASSERT_TRUE(Pane().ShowsText());
    const QString text = Pane().Text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("(truncated)")));
    // Twice the limit leaves room for the note in front while still proving that the rest of the
    // line was left out.
    EXPECT_LT(text.size(), 2 * static_cast<qsizetype>(CLineDetailsPane::TEXT_MAX_BYTES));
}

// The log's kind is that of its newest file: a plain log rewritten as JSON lines shows fields.
TEST_F(LineDetails, TheKindIsDetectedAgainAfterALogStartsOver)
{
    ASSERT_TRUE(Open("plain text one\nplain text two\n"));
    Select(0);
    ASSERT_TRUE(Pane().ShowsText());

    QFile file(m_dir.filePath(QStringLiteral("app.log")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The raw string contains real line breaks, so this writes two lines, each with its newline.
    ASSERT_GT(file.write(R"({"n":1}
{"n":2}
)"),
        0);
    file.close();
    ASSERT_TRUE(m_window->Document()->ReadAppended());
    const CTextStore& store = m_window->Document()->Store;
    // The last line of the store is the empty one after the final newline, so LineCount - 2 is the
    // last with text. Counting from the end finds it whatever the store kept of the old file.
    ASSERT_EQ(std::string(store.LineText(store.LineCount - 2)), R"({"n":2})");
    Select(store.LineCount - 2);
    ASSERT_FALSE(Pane().ShowsText());
    EXPECT_EQ(TopFields(), "n=2");
}

TEST_F(LineDetails, APlainTextLogShowsItsLinesAsText)
{
    // Two key=value pairs inside an ordinary line do not make it logfmt: it is shown whole.
    ASSERT_TRUE(Open("Dec 25 10:00:47 web1 sshd[42]: level=info user=anna\nsecond\n"));
    Select(0);
    EXPECT_TRUE(Pane().ShowsText());
    EXPECT_EQ(Pane().Text(), QStringLiteral("Dec 25 10:00:47 web1 sshd[42]: level=info user=anna"));
}

} // namespace

namespace {

const char* const JOURNAL_TEXT = "Dec 25 10:00:47 web1 api[7] <info>: up\n"
                                 "Dec 25 10:00:48 web1 api[7] <err>: down\n"
                                 "Dec 25 10:00:49 web1 api[7] <info>: up again\n";

// The pane must keep this order. The unit is the one field whose value the line's text does not
// show; PRIORITY appears there as a word, 6 as <info> and 3 as <err>.
Entry ApiEntry(const char* priority, const char* message)
{
    return { { "_HOSTNAME", "web1" }, { "SYSLOG_IDENTIFIER", "api" }, { "_PID", "7" },
        { "PRIORITY", priority }, { "MESSAGE", message }, { "_SYSTEMD_UNIT", "api.service" } };
}

const std::vector<Entry> JOURNAL_ENTRIES { ApiEntry("6", "up"), ApiEntry("3", "down") };

} // namespace

TEST_F(LineDetails, AJournalLineShowsEveryFieldOfItsEntry)
{
    ASSERT_TRUE(OpenEntries(JOURNAL_TEXT, JOURNAL_ENTRIES));
    Select(1);
    ASSERT_FALSE(Pane().ShowsText()) << Pane().Text().toStdString();
    EXPECT_EQ(TopFields(),
        R"(_HOSTNAME="web1" | SYSLOG_IDENTIFIER="api" | _PID="7" | PRIORITY="3" | )"
        R"(MESSAGE="down" | _SYSTEMD_UNIT="api.service")");
}

TEST_F(LineDetails, AJournalFieldsRuleShowsOnlyTheLinesThatHoldItsValue)
{
    ASSERT_TRUE(OpenEntries(JOURNAL_TEXT, JOURNAL_ENTRIES));
    Select(0);
    QTreeWidgetItem* priority = TopField(QStringLiteral("PRIORITY"));
    ASSERT_NE(priority, nullptr);
    const std::unique_ptr<QMenu> menu = Pane().FieldMenu(priority);
    // The rule is offered as PRIORITY = 6 although the lines say <info>, so it has to be turned
    // into something their text can match.
    QAction* showOnly = MenuAction(*menu, QStringLiteral("Show only lines with PRIORITY = 6"));
    ASSERT_NE(showOnly, nullptr);
    ASSERT_TRUE(showOnly->isEnabled());
    showOnly->trigger();

    const CTextStore& store = m_window->Document()->Store;
    const CRowMap& rows = m_window->LogPane()->Rows();
    ASSERT_EQ(rows.RowCount(store), 2);
    EXPECT_EQ(rows.LineOfRow(store, 0), 0);
    EXPECT_EQ(rows.LineOfRow(store, 1), 2);
}

TEST_F(LineDetails, AJournalFieldTheLinesDoNotShowOffersNoRuleAndSaysWhy)
{
    ASSERT_TRUE(OpenEntries(JOURNAL_TEXT, JOURNAL_ENTRIES));
    Select(0);
    QTreeWidgetItem* unit = TopField(QStringLiteral("_SYSTEMD_UNIT"));
    ASSERT_NE(unit, nullptr);
    const std::unique_ptr<QMenu> menu = Pane().FieldMenu(unit);
    QAction* showOnly
        = MenuAction(*menu, QStringLiteral("Show only lines with _SYSTEMD_UNIT = api.service"));
    ASSERT_NE(showOnly, nullptr);
    // A rule works on the text of the lines, and api.service is not in it. The action stays in the
    // menu, disabled, and a further entry gives the reason.
    EXPECT_FALSE(showOnly->isEnabled());
    EXPECT_NE(MenuAction(*menu,
                  QStringLiteral("(_SYSTEMD_UNIT is not in the lines' text: no rule can find it)")),
        nullptr);
}

TEST_F(LineDetails, AJournalLineWhoseEntryIsGoneShowsAsTextAndSaysWhy)
{
    ASSERT_TRUE(OpenEntries(JOURNAL_TEXT, JOURNAL_ENTRIES));
    // The third line lies beyond the two entries, so the feed refuses it and the pane puts the
    // feed's reason between its own words, above the text.
    Select(2);
    ASSERT_TRUE(Pane().ShowsText());
    EXPECT_TRUE(Pane().Text().startsWith(
        QStringLiteral("(no fields) Its entry is no longer in the journal. It shows as text.")))
        << Pane().Text().toStdString();
}
