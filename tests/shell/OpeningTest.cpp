/*
 * Tests the ways logs get opened, closed and brought back: dropped on the main window, chosen in
 * the file dialog, named twice, or restored from the last session. Two table-driven suites cover
 * drops and sessions; single tests cover Close All, the context menu of a window behind and
 * settings that reach every open log. Most tests start the program through the fixture, act on the
 * main frame, let events settle and compare the open paths in window order. A restart is played by
 * closing the frame, which saves the session, and destroying the app before the next Start.
 */
#include "ShellFixture.h"
#include "document/SkimtrailDoc.h"
#include "resources/ResourceIds.h"
#include "settings/ColorCombo.h"
#include "settings/SettingsDlg.h"
#include "settings/SettingsKey.h"
#include "shell/ChildFrame.h"
#include "shell/LastSession.h"
#include "support/OtherColor.h"
#include "textstore/TextStore.h"
#include "view/SkimtrailView.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

namespace {

// The paths of the open logs in the order of their windows.
QStringList OpenPaths(const CMainFrame& frame)
{
    QStringList paths;
    const QList<QMdiSubWindow*> windows = frame.MDIClient()->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow* window : windows)
        paths.append(qobject_cast<CChildFrame*>(window)->GetActiveDocument()->FilePath);
    return paths;
}

// Gives an empty string when no log is open.
QString ActivePath(const CMainFrame& frame)
{
    const CChildFrame* child = frame.MDIGetActive();
    return child ? child->GetActiveDocument()->FilePath : QString();
}

// The texts of the dialogs seen so far, in the order they came up.
QStringList MessageTexts(const ModalWatcher& watcher)
{
    QStringList texts;
    for (const SeenDialog& seen : watcher.Seen())
        texts.append(seen.Text);
    return texts;
}

// Drags urls over the main window and drops them, as a file manager does; whether the window
// took the drag.
bool DropOn(CMainFrame& frame, const QList<QUrl>& urls)
{
    QMimeData data;
    // data stays on the stack throughout: sendEvent returns only after the event is handled, and
    // both events point to it.
    data.setUrls(urls);
    const QPoint middle = frame.rect().center();
    QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&frame, &enter);
    // A drag refused on entering never gets to a drop, so none is sent.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(middle), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&frame, &drop);
    return drop.isAccepted();
}

struct DropCase
{
    const char* name;
    // "log:NAME" is made as a small log, "dir:NAME" as a folder, "missing:NAME" not at all;
    // "web:" is a url that is no local file.
    std::vector<const char*> items;
    bool accepted;
    std::vector<const char*> opened; // the logs open afterwards, in order; the last is active
    std::vector<const char*> refused; // the files named by message boxes, in order
};

// GoogleTest finds this by the parameter's type, so it must stand in the same namespace as the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const DropCase& param, std::ostream* out)
{
    *out << param.name;
}

// Web addresses are passed over without a message as long as a local file is among the urls; alone
// they make the window refuse the drag. A missing file does not keep the ones after it from
// opening.
const DropCase g_dropCases[] = {
    { "TwoFiles", { "log:a.log", "log:b.log" }, true, { "a.log", "b.log" }, {} },
    { "ADirectory", { "dir:logs" }, true, {}, { "logs" } },
    { "MissingBetweenTwo", { "log:a.log", "missing:gone.log", "log:b.log" }, true,
        { "a.log", "b.log" }, { "gone.log" } },
    { "WebAddressOnly", { "web:" }, false, {}, {} },
    { "WebAddressBesideAFile", { "web:", "log:a.log" }, true, { "a.log" }, {} },
};

class DropTest : public ShellTest, public ::testing::WithParamInterface<DropCase>
{
};

TEST_P(DropTest, DroppedFilesOpenAsFileOpenOpensThem)
{
    const DropCase& param = GetParam();
    Start({});
    QList<QUrl> urls;
    for (const char* item : param.items) {
        const QString text = QString::fromUtf8(item);
        // Takes what follows the first colon: "log:a.log" gives "a.log".
        const QString name = text.section(QLatin1Char(':'), 1);
        if (text.startsWith(QLatin1String("log:")))
            urls.append(QUrl::fromLocalFile(MakeLog(name)));
        else if (text.startsWith(QLatin1String("dir:"))) {
            ASSERT_TRUE(QDir(folder.path()).mkdir(name));
            urls.append(QUrl::fromLocalFile(folder.filePath(name)));
        } else if (text.startsWith(QLatin1String("missing:")))
            urls.append(QUrl::fromLocalFile(Missing(name)));
        else
            urls.append(QUrl(QStringLiteral("https://example.org/a.log")));
    }
    // Set up before the drop, so that message boxes raised while it is handled are seen too.
    const ModalWatcher watcher;
    EXPECT_EQ(DropOn(Frame(), urls), param.accepted);
    Settle();

    QStringList opened;
    for (const char* name : param.opened)
        opened.append(folder.filePath(QString::fromUtf8(name)));
    EXPECT_EQ(OpenPaths(Frame()), opened);
    // With nothing opened the index is -1, for which value() gives an empty string, the same as
    // ActivePath without a window.
    EXPECT_EQ(ActivePath(Frame()), opened.value(opened.size() - 1));
    const QStringList texts = MessageTexts(watcher);
    // The loop below uses one index for both lists, so the test must stop here if their sizes
    // differ.
    ASSERT_EQ(texts.size(), static_cast<qsizetype>(param.refused.size()));
    for (qsizetype index = 0; index < texts.size(); ++index) {
        const QString path = folder.filePath(QString::fromUtf8(param.refused[index]));
        // Only the start is compared, up to the colon; the reason after it is left open.
        EXPECT_TRUE(texts[index].startsWith(QStringLiteral("Cannot open %1: ").arg(path)))
            << texts[index].toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Drops, DropTest, ::testing::ValuesIn(g_dropCases), CaseName());

TEST_F(ShellTest, FileOpenOpensEveryFileChosen)
{
    Start({});
    const QString first = MakeLog(QStringLiteral("first.log"));
    const QString second = MakeLog(QStringLiteral("second.log"));
    const ModalWatcher watcher([&](QDialog& dialog) {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        ASSERT_NE(files, nullptr);
        EXPECT_EQ(files->fileMode(), QFileDialog::ExistingFiles);
        // The names selected next have no folder of their own, so the dialog must be in theirs
        // first.
        files->setDirectory(folder.path());
        // Qt's dialog takes several names at once when each is quoted and a space parts them.
        files->selectFile(QStringLiteral("\"first.log\" \"second.log\""));
        dialog.accept();
    });
    EXPECT_TRUE(Frame().ExecuteCommand(ID_FILE_OPEN));
    Settle();
    EXPECT_EQ(OpenPaths(Frame()), (QStringList { first, second }));
    // The newest entry comes first, so the recent files are in the reverse of the opening order.
    EXPECT_EQ(app->GetRecentFileList().Files().mid(0, 2), (QStringList { second, first }));
}

// Two names of one log open one window, whatever kind of source it is; once that window
// closes, the name opens a new one.
TEST_F(ShellTest, ALogNamedAgainIsTheWindowOpenUntilItCloses)
{
    Start({});
    const QString log = MakeLog(QStringLiteral("app.log"));
    const QString link = folder.filePath(QStringLiteral("current.log"));
    ASSERT_TRUE(QFile::link(log, link));
    // "one\n", compressed.
    const QByteArray gzipped("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\xff\xcb\xcf\x4b\xe5\x02\x00"
                             "\x9f\xa8\x17\xf8\x04\x00\x00\x00",
        24);
    const QString archive = MakeLog(QStringLiteral("app.log.1.gz"), gzipped);
    struct Case
    {
        const char* name;
        QString first;
        QString again;
    };
    // Each pair needs a different kind of match. The link is a different path and is the same log
    // only once the link is followed. The last spelling passes through a folder "logs" that this
    // test never makes, so it has to be shortened as text before the system is asked for the file.
    const Case cases[] = {
        { "a local file and a link to it", log, link },
        { "a local file in another spelling", log, folder.path() + QStringLiteral("/./app.log") },
        { "an archive in another spelling", archive,
            folder.path() + QStringLiteral("/logs/../app.log.1.gz") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSkimtrailDoc* first = app->OpenDocumentFile(c.first);
        ASSERT_NE(first, nullptr);
        Settle();
        // Getting the same document back shows that the second name opened nothing of its own.
        EXPECT_EQ(app->OpenDocumentFile(c.again), first);
        EXPECT_EQ(ChildCount(), 1);
        Frame().MDIGetActive()->close();
        Settle();
        // Checked against null only: the first document is closed by now, and a new one may be
        // given the same address. The count of windows shows that one has opened.
        ASSERT_NE(app->OpenDocumentFile(c.again), nullptr);
        EXPECT_EQ(ChildCount(), 1);
        Frame().MDIGetActive()->close();
        Settle();
    }
}

TEST_F(ShellTest, CloseAllClosesEveryLogAndIsGreyedWithoutOne)
{
    Start({ MakeLog(QStringLiteral("a.log")), MakeLog(QStringLiteral("b.log")),
        MakeLog(QStringLiteral("c.log")) });
    ASSERT_EQ(ChildCount(), 3);
    EXPECT_TRUE(Frame().CommandStateOf(ID_FILE_CLOSE_ALL)->Enabled);
    EXPECT_TRUE(Frame().ExecuteCommand(ID_FILE_CLOSE_ALL));
    Settle();
    EXPECT_EQ(ChildCount(), 0);
    // With the last log closed the frame goes back to the menu it has without a log.
    EXPECT_EQ(Frame().CurrentMenuId(), IDR_MAINFRAME);
    EXPECT_FALSE(Frame().CommandStateOf(ID_FILE_CLOSE_ALL)->Enabled);
    // A greyed command is refused when executed as well, not only shown as disabled.
    EXPECT_FALSE(Frame().ExecuteCommand(ID_FILE_CLOSE_ALL));
}

struct SessionCase
{
    const char* name;
    int active; // the window active when the program closed
    int deleted; // the log deleted before the next start; -1 for none
    const char* activeAfter; // the log active after the next start
};

void PrintTo(const SessionCase& param, std::ostream* out)
{
    *out << param.name;
}

const SessionCase g_sessionCases[] = {
    { "AllThreeBack", 1, -1, "b.log" },
    { "LastDeleted", 1, 2, "b.log" },
    { "FirstDeletedActiveLast", 2, 0, "c.log" },
    // The active log is gone: the last one reopened is active, as after any opening.
    { "ActiveDeleted", 0, 0, "c.log" },
};

class SessionTest : public ShellTest, public ::testing::WithParamInterface<SessionCase>
{
};

TEST_P(SessionTest, AStartWithoutFilesReopensTheLastSessionInOrderLeavingOutWhatIsGone)
{
    const SessionCase& param = GetParam();
    const QStringList logs { MakeLog(QStringLiteral("a.log")), MakeLog(QStringLiteral("b.log")),
        MakeLog(QStringLiteral("c.log")) };
    Start(logs);
    Frame().MDIClient()->setActiveSubWindow(
        Frame().MDIClient()->subWindowList(QMdiArea::CreationOrder)[param.active]);
    Settle();
    // Closing the frame saves the session with all three logs in it. The file is deleted only
    // afterwards, so the next start meets a name that no longer leads anywhere.
    Frame().close();
    app.reset();
    Settle();

    QStringList expected = logs;
    if (param.deleted >= 0) {
        ASSERT_TRUE(QFile::remove(logs[param.deleted]));
        expected.removeAt(param.deleted);
    }
    const ModalWatcher watcher;
    Start({});
    // A log that is gone is reported in the status bar, checked below, and not in a box that would
    // hold up the start.
    EXPECT_TRUE(watcher.Seen().empty());
    EXPECT_EQ(OpenPaths(Frame()), expected);
    EXPECT_EQ(ActivePath(Frame()), folder.filePath(QString::fromUtf8(param.activeAfter)));
    const QString message = Frame().findChild<QLabel*>(QStringLiteral("ID_SEPARATOR"))->text();
    if (param.deleted >= 0) {
        EXPECT_TRUE(message.contains(QStringLiteral("Cannot open %1: ").arg(logs[param.deleted])))
            << message.toStdString();
    } else {
        EXPECT_EQ(message, QStringLiteral("Ready"));
    }
}

INSTANTIATE_TEST_SUITE_P(Sessions, SessionTest, ::testing::ValuesIn(g_sessionCases), CaseName());

TEST_F(ShellTest, TheSessionKeepsHowEachLogWasRead)
{
    Start({ MakeLog(QStringLiteral("latin.log"), "caf\xE9\n"),
        MakeLog(QStringLiteral("coloured.log"), "\x1B[31mred\n") });
    const QList<QMdiSubWindow*> windows
        = Frame().MDIClient()->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(windows.size(), 2);
    // Each command goes with the window of the same index: Latin-1 for the first log, raw colour
    // codes for the second.
    const int commands[] = { ID_ENCODING_LATIN1, ID_COLOUR_CODES_RAW };
    for (int i = 0; i < 2; ++i) {
        Frame().MDIClient()->setActiveSubWindow(windows[i]);
        Settle();
        ASSERT_TRUE(Frame().ExecuteCommand(commands[i]));
        EXPECT_TRUE(Frame().CommandStateOf(commands[i])->Checked);
    }
    Frame().close();
    app.reset();
    Settle();

    Start({});
    const QList<QMdiSubWindow*> reopened
        = Frame().MDIClient()->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(reopened.size(), 2);
    // In Latin-1 the byte E9 is "é", which the store holds in UTF-8 as C3 A9. The second log keeps
    // its escape code as part of the text. Neither command is given again after the restart, so
    // both choices must come from the session.
    const char* texts[] = { "caf\xC3\xA9\n", "\x1B[31mred\n" };
    for (int i = 0; i < 2; ++i) {
        const CTextStore& store
            = qobject_cast<CChildFrame*>(reopened[i])->GetActiveDocument()->Store;
        EXPECT_EQ(std::string(store.TextRange(0, store.TextSize())), texts[i]);
    }
}

TEST_F(ShellTest, AStartWithFilesOpensJustThoseAndCloseAllLeavesAnEmptySession)
{
    Start({ MakeLog(QStringLiteral("a.log")), MakeLog(QStringLiteral("b.log")) });
    Frame().close();
    app.reset();
    const QString other = MakeLog(QStringLiteral("other.log"));
    Start({ other });
    // The saved session with a.log and b.log is left aside when a file is named at the start.
    EXPECT_EQ(OpenPaths(Frame()), QStringList { other });
    EXPECT_TRUE(Frame().ExecuteCommand(ID_FILE_CLOSE_ALL));
    Settle();
    Frame().close();
    app.reset();
    const CLastSession session = CLastSession::Read();
    EXPECT_TRUE(session.Files.isEmpty());
    // No log is active in an empty session, which is written as -1. It replaces the earlier
    // session, so the next start opens nothing.
    EXPECT_EQ(session.Active, -1);
    Start({});
    EXPECT_EQ(ChildCount(), 0);
}

TEST_F(ShellTest, ARightClickOnALogBehindServesThatLog)
{
    Start({ MakeLog(QStringLiteral("a.log")), MakeLog(QStringLiteral("b.log")) });
    const QList<QMdiSubWindow*> windows
        = Frame().MDIClient()->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(windows.size(), 2);
    auto* first = qobject_cast<CChildFrame*>(windows[0]);
    // The log opened last is active, so the first window is the one behind.
    ASSERT_NE(Frame().MDIGetActive(), first);
    first->GetActiveDocument()->Store.SetMarks(0, MARK_TAG);

    // Right clicked in the window behind, the menu offers to clear its tags and clears them.
    bool enabled = false;
    QTimer watch;
    // The menu runs its own event loop inside the mouse click below, so the test can reach it only
    // from a timer. The timer fires again and again until the popup is up, then stops so that the
    // menu is worked only once.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        watch.stop();
        for (QAction* action : menu->actions()) {
            if (action->text() == QStringLiteral("Clear &Tags")) {
                enabled = action->isEnabled();
                menu->setActiveAction(action);
            }
        }
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // Must start before the click, which does not return until the menu has closed.
    watch.start(0);
    QTest::mouseClick(first->GetActiveView(), Qt::RightButton);
    Settle();
    EXPECT_TRUE(enabled);
    EXPECT_EQ(first->GetActiveDocument()->Store.CountMarked(MARK_TAG), 0);
}

TEST_F(ShellTest, SettingsSavedRecolourEveryOpenLog)
{
    Start({ MakeLog(QStringLiteral("a.log")), MakeLog(QStringLiteral("b.log")) });
    std::vector<CSkimtrailView*> views;
    for (QMdiSubWindow* window : Frame().MDIClient()->subWindowList())
        views.push_back(qobject_cast<CChildFrame*>(window)->GetActiveView());
    ASSERT_EQ(views.size(), 2u);
    const COLORREF before = views[0]->Renderer.TextColor;
    COLORREF chosen = before;
    // Opened from the active log's menu; the other log must follow as well.
    const ModalWatcher watcher([&](QDialog& dialog) {
        auto* settings = qobject_cast<dlgSettings*>(&dialog);
        ASSERT_NE(settings, nullptr);
        CColorCombo& combo = settings->m_cbTextColor;
        ChooseOtherColor(combo, before);
        chosen = combo.GetCurrentColor();
        // Presses the dialog's own Save button, so that its saving runs as it does for a user.
        settings->findChild<QPushButton*>(QStringLiteral("IDC_SAVE"))->click();
    });
    EXPECT_TRUE(Frame().ExecuteCommand(ID_SETTINGS));
    Settle();
    ASSERT_EQ(watcher.Seen().size(), 1u);
    // If the colour had not changed, the checks below would pass without any log being recoloured.
    ASSERT_NE(chosen, before);
    for (const CSkimtrailView* view : views) {
        EXPECT_EQ(view->Renderer.TextColor, chosen);
        // The fade starts from the text colour, so it has to be made anew along with it.
        EXPECT_EQ(view->Renderer.FadeGradient[0], chosen);
    }
    // Writes the former colour back, since the stored setting would otherwise keep the one chosen
    // here.
    CSettingsKey key;
    key.SetBasePath(SETTINGS_BASE_PATH);
    key.WriteDword("", "TextColor", before);
}

TEST_F(ShellTest, TheLastSessionKeepsEachLogsFilterAndDropsADamagedOne)
{
    // The session is only written and read back, so the files it names need not exist.
    CLastSession session;
    session.Files = { folder.filePath(QStringLiteral("a.log")),
        folder.filePath(QStringLiteral("b.log")), folder.filePath(QStringLiteral("c.log")) };
    FilterRules filter;
    filter.Rules = { { FilterAction::Hide, "DEBUG", PatternKind::Literal, true, true },
        { FilterAction::ShowOnly, "db\\.\\w+", PatternKind::Regex, false, false } };
    filter.ContextLines = 3;
    // Filters go with Files by index; the empty one in the middle shows that a log without a
    // filter keeps its place.
    session.Filters = { filter, {}, filter };
    session.Write();
    EXPECT_EQ(CLastSession::Read().Filters, session.Filters);

    QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Orvane"),
        QStringLiteral("Skimtrail"));
    // Entries are numbered from 1, so this cuts off the filter of a.log in the middle of its JSON.
    store.setValue(QStringLiteral("Last Session/Filter1"), QStringLiteral("{\"rules\":[{\"act"));
    store.sync();
    const CLastSession read = CLastSession::Read();
    EXPECT_EQ(read.Files, session.Files);
    // Only the damaged filter is lost and becomes an empty one. Its log is still listed, and
    // c.log's filter does not move up to another log.
    EXPECT_EQ(read.Filters, (std::vector<FilterRules> { {}, {}, filter }));
}

} // namespace
