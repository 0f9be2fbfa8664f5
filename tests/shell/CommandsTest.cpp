/*
 * These tests run menu commands through the main frame and check the result: dialogs, opened
 * files, arranged windows, the search bar and the way out. ModalWatcher deals with dialogs that
 * hold up ExecuteCommand(), so it is set up before the command, and what it saw is checked
 * afterwards. Settle() comes before checks on windows that open, close or move. The window
 * arrangement tests share a fixture with three open logs.
 */
#include "ShellFixture.h"
#include "document/SkimtrailDoc.h"
#include "find/FindDlg.h"
#include "resources/ResourceIds.h"
#include "search/SearchArea.h"
#include "shell/ChildFrame.h"
#include "view/SkimtrailView.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>

namespace {

// Labels without text are left out, such as one that only shows a picture, so the result can be
// counted as lines of text.
QStringList LabelTexts(const QWidget& dialog)
{
    QStringList texts;
    const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
    for (const QLabel* label : labels) {
        if (!label->text().isEmpty())
            texts.append(label->text());
    }
    return texts;
}

// One way to close the About box; the function is called while the dialog is open.
struct AboutCloseCase
{
    const char* name;
    std::function<void(QDialog&)> close;
};

void PrintTo(const AboutCloseCase& param, std::ostream* out)
{
    *out << param.name;
}

class AboutBoxTest : public ShellTest, public ::testing::WithParamInterface<AboutCloseCase>
{
};

TEST_P(AboutBoxTest, ShowsTheVersionAndCloses)
{
    // The version --version prints, whatever it is.
    const QString before = QCoreApplication::applicationVersion();
    // A made-up version proves that the dialog asks for it when it opens instead of holding a copy
    // of its own.
    QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7.6"));
    // Puts the version back on each way out of the test, including the early return of a failed
    // ASSERT.
    const auto restore = qScopeGuard([&] { QCoreApplication::setApplicationVersion(before); });
    Start({});
    QStringList texts;
    bool hasIcon = false;
    // Texts and icon are gathered here, while the dialog is still open. Closing it at the end lets
    // ExecuteCommand() return.
    const ModalWatcher watcher([&](QDialog& dialog) {
        texts = LabelTexts(dialog);
        const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
        for (const QLabel* label : labels)
            hasIcon = hasIcon || !label->pixmap().isNull();
        GetParam().close(dialog);
    });
    EXPECT_TRUE(Frame().ExecuteCommand(ID_APP_ABOUT));

    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_EQ(watcher.Seen().front().ClassName, QStringLiteral("CAboutDlg"));
    EXPECT_EQ(watcher.Seen().front().Title, QStringLiteral("About Skimtrail"));
    EXPECT_TRUE(texts.contains(QStringLiteral("Skimtrail Version 9.8.7.6")))
        << texts.join(u'|').toStdString();
    EXPECT_EQ(texts.size(), 3);
    EXPECT_TRUE(hasIcon);
    // No dialog may be left behind that would block the frame.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ways, AboutBoxTest,
    ::testing::Values(AboutCloseCase { "OkButton",
                          [](QDialog& dialog) {
                              dialog.findChild<QPushButton*>(QStringLiteral("IDOK"))->click();
                          } },
        AboutCloseCase {
            "Enter", [](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Return); } },
        AboutCloseCase {
            "Escape", [](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); } }),
    CaseName());

// The dialog is the Qt file dialog, so the watcher can choose the file in it by path. Opening it
// must also put it at the head of the recent files.
TEST_F(ShellTest, FileOpenOpensTheChosenFileAndListsItFirst)
{
    Start({});
    const QString path = MakeLog(QStringLiteral("chosen.log"));
    const ModalWatcher watcher([&](QDialog& dialog) {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        ASSERT_NE(files, nullptr);
        files->selectFile(path);
        dialog.accept();
    });
    EXPECT_TRUE(Frame().ExecuteCommand(ID_FILE_OPEN));
    Settle();
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_EQ(ChildCount(), 1);
    EXPECT_EQ(app->GetRecentFileList().Files().value(0), path);
}

TEST_F(ShellTest, FileOpenCancelledOpensNothing)
{
    Start({});
    // No function is given, so nothing chooses a file before the dialog ends.
    const ModalWatcher watcher;
    EXPECT_TRUE(Frame().ExecuteCommand(ID_FILE_OPEN));
    Settle();
    EXPECT_EQ(watcher.Seen().size(), 1u);
    EXPECT_EQ(ChildCount(), 0);
}

TEST_F(ShellTest, ARecentFileOpensAgainAndOneThatIsGoneLeavesTheList)
{
    const QString kept = MakeLog(QStringLiteral("kept.log"));
    const QString gone = MakeLog(QStringLiteral("gone.log"));
    Start({ gone, kept });
    // subWindowList() returns a list of its own, so closing windows inside the loop does not upset
    // it.
    for (QMdiSubWindow* window : Frame().MDIClient()->subWindowList())
        window->close();
    Settle();
    ASSERT_EQ(ChildCount(), 0);
    // The files were opened in the order gone, kept, so the later one stands first.
    ASSERT_EQ(app->GetRecentFileList().Files(), (QStringList { kept, gone }));

    // The entry at index 1 is gone.log. Opening it moves it to the front, which is why the next
    // use of the list takes index 0 for the same file.
    EXPECT_TRUE(Frame().ExecuteCommand(ID_FILE_MRU_FILE1 + 1));
    Settle();
    EXPECT_EQ(ChildCount(), 1);
    EXPECT_EQ(app->GetRecentFileList().Files(), (QStringList { gone, kept }));

    // Closed before its file is deleted, so the command has to open the path again and cannot just
    // bring up an open window.
    Frame().MDIGetActive()->close();
    Settle();
    QFile::remove(gone);
    const ModalWatcher watcher;
    EXPECT_TRUE(Frame().ExecuteCommand(ID_FILE_MRU_FILE1));
    Settle();
    ASSERT_EQ(watcher.Seen().size(), 1u);
    // The message must name the path that could not be opened; after it the entry has left the
    // list.
    EXPECT_TRUE(watcher.Seen().front().Text.contains(gone));
    EXPECT_EQ(ChildCount(), 0);
    EXPECT_EQ(app->GetRecentFileList().Files(), QStringList { kept });
    // Past the end of the list nothing is there to open.
    EXPECT_FALSE(Frame().ExecuteCommand(ID_FILE_MRU_FILE1 + 1));
}

class WindowMenuTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        Start({ MakeLog(QStringLiteral("a.log")), MakeLog(QStringLiteral("b.log")),
            MakeLog(QStringLiteral("c.log")) });
        ASSERT_EQ(ChildCount(), 3);
        // Fixed once in creation order, so activating a window later does not change which one an
        // index means.
        windows = Frame().MDIClient()->subWindowList(QMdiArea::CreationOrder);
        area = Frame().MDIClient()->viewport()->rect();
    }

    QList<QMdiSubWindow*> windows;
    QRect area;
};

TEST_F(WindowMenuTest, TileStacksTheWindowsOneAboveAnotherOverTheWholeWidth)
{
    EXPECT_TRUE(Frame().ExecuteCommand(ID_WINDOW_TILE_HORZ));
    Settle();
    // Follows the edge where the next window must begin. QRect's bottom() is the last row inside,
    // hence the + 1: in an area 600 high, three windows of 200 start at 0, 200 and 400, and the
    // last one ends at 599, giving 600.
    int top = 0;
    for (const QMdiSubWindow* window : windows) {
        EXPECT_EQ(window->geometry().left(), 0);
        EXPECT_EQ(window->geometry().width(), area.width());
        EXPECT_EQ(window->geometry().top(), top);
        top = window->geometry().bottom() + 1;
    }
    EXPECT_EQ(top, area.height());
}

TEST_F(WindowMenuTest, CascadeOverlapsThemWithStepsDownAndRight)
{
    // Tiling first lines all windows up at the left edge, so the steps to the right can only come
    // from the cascade.
    Frame().ExecuteCommand(ID_WINDOW_TILE_HORZ);
    EXPECT_TRUE(Frame().ExecuteCommand(ID_WINDOW_CASCADE));
    Settle();
    QList<QPoint> corners;
    for (const QMdiSubWindow* window : windows)
        corners.append(window->pos());
    // The cascade need not follow creation order, so the corners are sorted from top to bottom
    // before each is compared with the one above it.
    std::sort(corners.begin(), corners.end(),
        [](const QPoint& a, const QPoint& b) { return a.y() < b.y(); });
    for (qsizetype index = 1; index < corners.size(); ++index) {
        EXPECT_GT(corners[index].x(), corners[index - 1].x());
        EXPECT_GT(corners[index].y(), corners[index - 1].y());
    }
}

TEST_F(WindowMenuTest, ArrangeIconsLinesTheMinimisedWindowsUpAlongTheBottom)
{
    for (QMdiSubWindow* window : windows)
        window->showMinimized();
    // Moves one window out of line, so that the command has something to put right.
    windows.first()->move(area.width() / 2, 10);
    EXPECT_TRUE(Frame().ExecuteCommand(ID_WINDOW_ARRANGE));
    Settle();
    // The minimised windows must stand side by side without gaps, in creation order, beginning at
    // the left edge.
    int left = 0;
    for (const QMdiSubWindow* window : windows) {
        EXPECT_EQ(window->geometry().bottom() + 1, area.height());
        EXPECT_EQ(window->geometry().left(), left);
        left = window->geometry().right() + 1;
    }
}

TEST_F(WindowMenuTest, AWindowItemActivatesItsWindow)
{
    ASSERT_EQ(Frame().MDIGetActive(), windows.last());
    QMenu* popup = nullptr;
    for (QAction* action : Frame().menuBar()->actions()) {
        if (action->text() == QStringLiteral("&Window"))
            popup = action->menu();
    }
    ASSERT_NE(popup, nullptr);
    // Refreshes the menu for the present state of the frame, so it comes before the search for the
    // window's item.
    Frame().UpdatePopup(popup);
    const QString first = QStringLiteral("&1 ") + windows.first()->windowTitle();
    QAction* item = nullptr;
    for (QAction* action : popup->actions()) {
        if (action->text() == first)
            item = action;
    }
    ASSERT_NE(item, nullptr);
    // The last window is the active one, so the item of the first must not carry the check mark
    // yet.
    EXPECT_FALSE(item->isChecked());
    item->trigger();
    Settle();
    EXPECT_EQ(Frame().MDIGetActive(), windows.first());
}

TEST_F(ShellTest, DialogCommandsOpenTheirDialogs)
{
    Start({});
    const struct
    {
        int command;
        const char* className;
    } cases[] = {
        { ID_SETTINGS, "dlgSettings" },
        { ID_FILE_PRINT_SETUP, "QPageSetupDialog" },
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.className);
        // A new watcher for each command, so that Seen() holds only the dialog of this one.
        const ModalWatcher watcher;
        EXPECT_TRUE(Frame().ExecuteCommand(expected.command));
        ASSERT_EQ(watcher.Seen().size(), 1u);
        EXPECT_EQ(watcher.Seen().front().ClassName, QString::fromLatin1(expected.className));
    }
}

TEST_F(ShellTest, ExitClosesTheMainWindowWithItsLogs)
{
    Start({ MakeLog(QStringLiteral("a.log")) });
    // Turns null by itself when the window is destroyed, which is how the last check can tell.
    // Leaving only has to hide the frame; the log's window must be gone once the application
    // object is.
    const QPointer<QObject> child = Frame().MDIGetActive();
    EXPECT_TRUE(Frame().ExecuteCommand(ID_APP_EXIT));
    Settle();
    EXPECT_FALSE(Frame().isVisible());
    app.reset();
    EXPECT_TRUE(child.isNull());
}

} // namespace

namespace {

TEST_F(ShellTest, TheSearchBarCommandShowsTheBarOfTheActiveLogOnly)
{
    Start({ MakeLog(QStringLiteral("a.log")), MakeLog(QStringLiteral("b.log")) });
    auto* active = qobject_cast<CChildFrame*>(Frame().MDIGetActive());
    ASSERT_NE(active, nullptr);
    CChildFrame* other = nullptr;
    for (QMdiSubWindow* window : Frame().MDIClient()->subWindowList()) {
        if (window != active)
            other = qobject_cast<CChildFrame*>(window);
    }
    ASSERT_NE(other, nullptr);
    // The key press is meant to reach the menu's shortcut, which takes an active window with the
    // focus inside it.
    Frame().activateWindow();
    active->GetActiveView()->setFocus();

    // The key, as the menu item names it.
    QTest::keyClick(active->GetActiveView(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(active->GetSearchArea()->IsBarShown());
    EXPECT_FALSE(other->GetSearchArea()->IsBarShown());
    EXPECT_EQ(QApplication::focusWidget(),
        active->findChild<QLineEdit*>(QStringLiteral("SearchPattern")));

    // The same command switches the bar off again when it is already shown.
    EXPECT_TRUE(Frame().ExecuteCommand(ID_VIEW_SEARCH_BAR));
    EXPECT_FALSE(active->GetSearchArea()->IsBarShown());
}

} // namespace

namespace {

TEST_F(ShellTest, FindOpensTheDialogAimedAtTheActiveLogView)
{
    Start({ MakeLog(QStringLiteral("a.log")) });
    auto* child = qobject_cast<CChildFrame*>(Frame().MDIGetActive());
    ASSERT_NE(child, nullptr);
    const ModalWatcher watcher([&](QDialog& dialog) {
        // Only the find dialog is filled in, but whatever opened is rejected below, so an
        // unexpected dialog fails the test without holding it up.
        if (auto* find = qobject_cast<dlgFind*>(&dialog)) {
            find->m_editText->setText(QStringLiteral("second"));
            find->m_btnFind->click();
        }
        dialog.reject();
    });
    EXPECT_TRUE(Frame().ExecuteCommand(ID_FIND));
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_EQ(watcher.Seen().front().ClassName, QStringLiteral("dlgFind"));
    // The request reached the active log: its hit is selected there.
    const CTextStore& store = child->GetActiveDocument()->Store;
    ASSERT_TRUE(store.LineAt(store.SelStart).has_value());
    EXPECT_EQ(store.LineAt(store.SelStart)->Number, 1u); // "second line"
}

} // namespace
