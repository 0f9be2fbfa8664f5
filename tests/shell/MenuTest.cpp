/*
 * Checks the menu bar, the commands behind it and their keys. OpenPopup opens a popup by a click,
 * so that its items are brought up to date on the way, and ExpectItems uses it to compare texts,
 * greying and check marks. Other tests call ExecuteCommand or send keys and look at what the frame
 * did, with a ModalWatcher recording the dialogs that came up. The menu's id is expected to be 129
 * while a log is open and 128 otherwise.
 */
#include "ShellFixture.h"
#include "resources/CommandTable.h"
#include "resources/ResourceIds.h"
#include "shell/ChildFrame.h"
#include "view/SkimtrailView.h"

#include <QAction>
#include <QDockWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include <algorithm>

namespace {

// Compares the whole text, ampersand included, and gives null when the present menu has no such
// popup, as with "&Edit" while no log is open.
QAction* PopupAction(const CMainFrame& frame, const QString& text)
{
    const QList<QAction*> popups = frame.menuBar()->actions();
    for (QAction* popup : popups) {
        if (popup->text() == text)
            return popup;
    }
    return nullptr;
}

QStringList PopupTitles(const CMainFrame& frame)
{
    QStringList titles;
    const QList<QAction*> popups = frame.menuBar()->actions();
    for (const QAction* popup : popups)
        titles.append(popup->text());
    return titles;
}

// Opens a popup as the user would, with a click on the menu bar, so that it fills itself in;
// closes it again.
class OpenPopup
{
public:
    // Leaves m_popup null both when the menu bar lacks the popup and when the click failed to show
    // it, so one test of the object covers both.
    OpenPopup(const CMainFrame& frame, const char* text)
        : m_popup(nullptr)
    {
        QAction* action = PopupAction(frame, QString::fromUtf8(text));
        if (!action)
            return;
        QMenuBar* bar = frame.menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(action).center());
        m_popup = action->menu();
        // An item's state counts only if the popup really opened; one that stayed closed may hold
        // the state of an earlier time.
        if (!m_popup->isVisible())
            m_popup = nullptr;
    }
    // Closing here means that the next OpenPopup meets a closed menu. A click on the title of an
    // open one would close it instead.
    ~OpenPopup()
    {
        if (m_popup)
            m_popup->hide();
    }
    // A copy would hide the same menu a second time, perhaps while the other object still uses it.
    OpenPopup(const OpenPopup&) = delete;
    OpenPopup& operator=(const OpenPopup&) = delete;

    QMenu* operator->() const { return m_popup; }
    explicit operator bool() const { return m_popup != nullptr; }

    // Needs an open popup, so test the object first. The first item with exactly this text is
    // returned, hidden ones included; null when there is none.
    QAction* Item(const QString& text) const
    {
        const QList<QAction*> actions = m_popup->actions();
        for (QAction* action : actions) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }

private:
    QMenu* m_popup;
};

// The state expected of one item. The texts are borrowed pointers, so strings built at run time
// must outlive the call that takes the case.
struct ItemCase
{
    const char* popup;
    const char* item;
    bool enabled;
    bool checked;
};

void ExpectItems(const CMainFrame& frame, const std::vector<ItemCase>& items)
{
    for (const ItemCase& expected : items) {
        SCOPED_TRACE(std::string(expected.popup) + " / " + expected.item);
        // Opened anew for each row and closed at the end of the round, so that each item is read
        // from a popup just filled in.
        const OpenPopup popup(frame, expected.popup);
        // Leaves this helper at the first popup or item not found; the rows after it are then not
        // checked.
        ASSERT_TRUE(popup);
        const QAction* action = popup.Item(QString::fromUtf8(expected.item));
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->isVisible());
        EXPECT_EQ(action->isEnabled(), expected.enabled);
        EXPECT_EQ(action->isChecked(), expected.checked);
    }
}

TEST_F(ShellTest, WithoutALogTheFrameMenuShowsAndUnhandledItemsAreGreyed)
{
    Start({});
    // The number behind IDR_MAINFRAME, written out so that a change of the constant shows up here.
    EXPECT_EQ(Frame().CurrentMenuId(), 128);
    EXPECT_EQ(PopupTitles(Frame()),
        (QStringList {
            QStringLiteral("&File"), QStringLiteral("&View"), QStringLiteral("&Help") }));
    // Greyed items must still be visible, which ExpectItems checks as well. "Recent File" is the
    // placeholder shown while the list of recent logs is empty.
    ExpectItems(Frame(),
        {
            { "&File", "&Open...\tCtrl+O", true, false },
            { "&File", "P&rint Setup...", true, false },
            { "&File", "&Settings...", true, false },
            { "&File", "Recent File", false, false },
            { "&File", "&Close\tCtrl+W", false, false },
            { "&File", "Close A&ll", false, false },
            { "&File", "E&xit\tCtrl+Q", true, false },
            { "&View", "&Toolbar", false, false },
            { "&View", "&Status Bar", true, true },
            { "&Help", "&About Skimtrail...", true, false },
        });
}

TEST_F(ShellTest, WithALogTheLogMenuShowsWithTheStateOfItsView)
{
    const QString path = MakeLog(QStringLiteral("a.log"));
    Start({ path });
    EXPECT_EQ(Frame().CurrentMenuId(), 129);
    EXPECT_EQ(PopupTitles(Frame()),
        (QStringList { QStringLiteral("&File"), QStringLiteral("&Edit"), QStringLiteral("&View"),
            QStringLiteral("&Window"), QStringLiteral("&Help") }));
    // Both texts are kept in named strings because the table below takes their c_str(). The
    // numbers start at 1, so the only log is "&1 " in both lists.
    const std::string recent = "&1 " + path.toStdString();
    const std::string window = "&1 " + Frame().MDIGetActive()->windowTitle().toStdString();
    ExpectItems(Frame(),
        {
            { "&File", "&Open...\tCtrl+O", true, false },
            { "&File", "&Close\tCtrl+W", true, false },
            { "&File", "Close A&ll", true, false },
            { "&File", "&Settings...", true, false },
            { "&File", recent.c_str(), true, false },
            { "&File", "E&xit\tCtrl+Q", true, false },
            { "&Edit", "&Find...\tCtrl+F", true, false },
            { "&Edit", "Clear &Tags", false, false },
            { "&Edit", "Clear &Selection", false, false },
            { "&View", "&Status Bar", true, true },
            { "&View", "Search &Bar\tCtrl+Shift+F", true, false },
            // A log that fits follows its end: the item bears its check mark.
            { "&View", "&Follow End\tCtrl+End", true, true },
            { "&Window", "&Cascade", true, false },
            { "&Window", "&Tile", true, false },
            { "&Window", "&Arrange Icons", true, false },
            { "&Window", window.c_str(), true, true },
            { "&Help", "&About Skimtrail...", true, false },
        });
    // The placeholder remains in the menu but is hidden once a real entry exists, which is why
    // Item has to find hidden items too.
    const OpenPopup file(Frame(), "&File");
    EXPECT_FALSE(file.Item(QStringLiteral("Recent File"))->isVisible());
}

TEST_F(ShellTest, TheMenuFollowsTheActiveWindowAndComesBackWhenTheLastCloses)
{
    Start({});
    app->OpenDocumentFile(MakeLog(QStringLiteral("a.log")));
    app->OpenDocumentFile(MakeLog(QStringLiteral("b.log")));
    Settle();
    EXPECT_EQ(Frame().CurrentMenuId(), 129);
    Frame().MDIGetActive()->close();
    Settle();
    // One of the two logs is still open, so the log menu stays. Only the second close brings back
    // the frame's own.
    EXPECT_EQ(Frame().CurrentMenuId(), 129);
    ASSERT_NE(Frame().MDIGetActive(), nullptr);
    Frame().MDIGetActive()->close();
    Settle();
    EXPECT_EQ(Frame().CurrentMenuId(), 128);
    // False means that nobody took the command; with no window left there is nothing to close.
    EXPECT_FALSE(Frame().ExecuteCommand(ID_FILE_CLOSE));
}

TEST_F(ShellTest, StatusBarItemHidesAndShowsTheBarAndTheDocumentAreaFollows)
{
    Start({});
    QWidget* bar = Frame().m_wndStatusBar;
    // Taken while the bar shows, as the mark for both halves: hidden, the area must be taller, and
    // shown again, exactly this tall.
    const int shownHeight = Frame().centralWidget()->height();

    EXPECT_TRUE(Frame().ExecuteCommand(ID_VIEW_STATUS_BAR));
    Settle();
    EXPECT_TRUE(bar->isHidden());
    EXPECT_GT(Frame().centralWidget()->height(), shownHeight);
    ExpectItems(Frame(), { { "&View", "&Status Bar", true, false } });

    EXPECT_TRUE(Frame().ExecuteCommand(ID_VIEW_STATUS_BAR));
    Settle();
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(Frame().centralWidget()->height(), shownHeight);
    ExpectItems(Frame(), { { "&View", "&Status Bar", true, true } });
}

TEST_F(ShellTest, CommandsWithoutAHandlerDoNothing)
{
    Start({});
    // A toolbar or pane that appeared after all would move or shrink the central widget, so its
    // geometry stands in for "nothing happened".
    const QRect central = Frame().centralWidget()->geometry();
    for (const int command : { ID_VIEW_TOOLBAR, ID_NEXT_PANE, ID_PREV_PANE, ID_FIND, ID_CLEAR_TAGS,
             ID_CLEAR_SELECTION, ID_FILE_CLOSE }) {
        SCOPED_TRACE(command);
        // In place before the command runs, because a modal dialog would keep ExecuteCommand from
        // returning until it closes.
        const ModalWatcher watcher;
        EXPECT_FALSE(Frame().ExecuteCommand(command));
        Settle();
        EXPECT_TRUE(watcher.Seen().empty());
    }
    EXPECT_FALSE(Frame().m_wndStatusBar->isHidden());
    EXPECT_EQ(Frame().centralWidget()->geometry(), central);
    EXPECT_EQ(ChildCount(), 0);
}

TEST_F(ShellTest, CtrlFFindsOnlyWhenALogIsOpen)
{
    Start({});
    Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    {
        // The block ends this watcher before the second one starts, so each records its own half
        // of the test.
        const ModalWatcher watcher;
        QTest::keyClick(&Frame(), Qt::Key_F, Qt::ControlModifier);
        Settle();
        EXPECT_TRUE(watcher.Seen().empty());
    }
    app->OpenDocumentFile(MakeLog(QStringLiteral("a.log")));
    Settle();
    const ModalWatcher watcher;
    // Sent to the view, where a user's key arrives while a log is open; without a log it went to
    // the frame itself.
    QTest::keyClick(static_cast<QWidget*>(Frame().GetActiveView()), Qt::Key_F, Qt::ControlModifier);
    Settle();
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_EQ(watcher.Seen().front().ClassName, QStringLiteral("dlgFind"));
}

// The application's commands: every command of the table with a key, each recording its run.
CCommandHandlers RecordingKeyedCommands(std::vector<int>& ran)
{
    // The handlers keep a reference to `ran`, so the vector has to outlive them. The id is copied
    // into each lambda, as the loop's variable is gone by the time a key is pressed.
    CCommandHandlers handlers;
    for (const CommandDef& command : CommandTable()) {
        if (command.HasKey())
            handlers.Add(command.Id, [&ran, id = command.Id] { ran.push_back(id); });
    }
    return handlers;
}

TEST(FrameKeysTest, EveryKeyOfTheTableRunsItsCommandAndTheMenusShowIt)
{
    // The vector comes first, then the handlers, then the frame that points to them. They are
    // destroyed in reverse, so nothing is used after its end.
    std::vector<int> ran;
    const CCommandHandlers application = RecordingKeyedCommands(ran);
    CMainFrame frame(&application);
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    // Grows in step with the keys pressed. Comparing the whole lists after each key catches a
    // command that runs twice as well as one that does not run.
    std::vector<int> expected;
    for (const CommandDef& command : CommandTable()) {
        // Enter is the log pane's to read, as the pane's own tests show.
        if (!command.HasKey() || !command.WindowBindsKey)
            continue;
        SCOPED_TRACE(command.Id);
        QTest::keyClick(&frame, command.Key.key(), command.Key.keyboardModifiers());
        if (command.Id == ID_FILE_CLOSE) {
            // The frame's own, greyed while no log is open: its key runs nothing.
            EXPECT_EQ(ran, expected);
            continue;
        }
        if (command.Id == ID_FIND_IN_ALL_LOGS) {
            // The frame runs this one itself: its window shows, and goes for the keys after.
            auto* dock = frame.findChild<QDockWidget*>(QStringLiteral("FindAllDock"));
            ASSERT_NE(dock, nullptr);
            EXPECT_TRUE(dock->isVisible());
            // Without these two lines the search window would keep the focus and the remaining
            // keys would not reach the frame.
            dock->hide();
            frame.setFocus();
            continue;
        }
        expected.push_back(command.Id);
        EXPECT_EQ(ran, expected);
    }
    // The new commands' keys, each at its item's right edge.
    for (const char* item : { "&Copy\tCtrl+C", "Select &All\tCtrl+A", "Find &Next\tF3",
             "Find &Previous\tShift+F3", "Ne&xt Tag\tF2", "Previous Ta&g\tShift+F2",
             "Insert &Mark\tEnter", "Go to &Line...\tCtrl+G", "&Follow End\tCtrl+End" }) {
        const QString text = QString::fromUtf8(item);
        // The part after the tab is the key as the user reads it: "Find &Next\tF3" gives F3.
        // Parsing it checks that the text shown and the key bound are the same.
        const QKeySequence key(text.section(QLatin1Char('\t'), 1), QKeySequence::NativeText);
        EXPECT_NE(std::find_if(CommandTable().begin(), CommandTable().end(),
                      [&](const CommandDef& command) {
                          // HasKey is tested first, so commands without a key drop out before
                          // their keys are compared. The menu text must match as a whole.
                          return command.HasKey() && command.Key == key[0]
                              && CommandMenuText(command.Id) == text;
                      }),
            CommandTable().end())
            << item;
    }
}

TEST_F(ShellTest, SettingsOpensOverTheMainWindowWithOrWithoutALog)
{
    Start({});
    // Both rounds share one frame: the second opens a log in it and asks again.
    for (const bool withLog : { false, true }) {
        SCOPED_TRACE(withLog ? "with a log" : "without a log");
        if (withLog)
            app->OpenDocumentFile(MakeLog(QStringLiteral("a.log")));
        Settle();
        const QWidget* parent = nullptr;
        // Runs while the dialog is open. The parent has to be noted now, since the dialog may be
        // gone when the command returns, and the dialog has to be rejected for the command to
        // return at all.
        const ModalWatcher watcher([&](QDialog& dialog) {
            parent = dialog.parentWidget();
            dialog.reject();
        });
        EXPECT_TRUE(Frame().ExecuteCommand(ID_SETTINGS));
        ASSERT_EQ(watcher.Seen().size(), 1u);
        EXPECT_EQ(watcher.Seen().front().ClassName, QStringLiteral("dlgSettings"));
        EXPECT_EQ(parent, &Frame());
    }
}

TEST_F(ShellTest, HighlightedItemsShowTheirPromptAndTheIdleTextReturns)
{
    Start({});
    const auto* pane = Frame().findChild<QLabel*>(QStringLiteral("ID_SEPARATOR"));
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->text(), QStringLiteral("Ready"));
    // The last row has an empty text, which finds the first separator, as a separator's text is
    // empty.
    const struct
    {
        const char* item;
        const char* prompt;
    } prompts[] = {
        { "&Open...\tCtrl+O", "Open a log file" },
        { "E&xit\tCtrl+Q", "Close every log and quit Skimtrail" },
        { "&Settings...", "Choose the colours, the font and the most of one log held" },
        // Greyed items tell what they would do as well.
        { "&Close\tCtrl+W", "Close the active log" },
        { "Recent File", "Open this log again" },
        // The first separator: it has no prompt, so the pane is blank.
        { "", "" },
    };
    {
        // Lives until the end of the block, and its destructor then closes the menu. The check for
        // "Ready" therefore stands outside.
        const OpenPopup file(Frame(), "&File");
        for (const auto& expected : prompts) {
            SCOPED_TRACE(expected.item);
            QAction* item = file.Item(QString::fromUtf8(expected.item));
            ASSERT_NE(item, nullptr);
            // The arrow operator is called by name because mouseMove wants the QMenu pointer
            // itself.
            QTest::mouseMove(file.operator->(), file->actionGeometry(item).center());
            Settle();
            EXPECT_EQ(pane->text(), QString::fromUtf8(expected.prompt));
        }
    }
    Settle();
    EXPECT_EQ(pane->text(), QStringLiteral("Ready"));
}

TEST_F(ShellTest, TheLockKeyPanesStandInTheStatusBarBlankWhereNothingTellsThem)
{
    Start({});
    for (const char* name : { "ID_INDICATOR_CAPS", "ID_INDICATOR_NUM", "ID_INDICATOR_SCRL" }) {
        SCOPED_TRACE(name);
        const auto* pane = Frame().m_wndStatusBar->findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(pane, nullptr);
        // Present and shown though blank, so the panes keep their places in the bar.
        EXPECT_TRUE(pane->isVisible());
        EXPECT_TRUE(pane->text().isEmpty());
    }
}

} // namespace
