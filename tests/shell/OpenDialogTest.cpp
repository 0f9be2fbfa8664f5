#include "ShellFixture.h"
#include "document/SkimtrailDoc.h"
#include "logwindow/LogWindow.h"
#include "resources/ResourceIds.h"
#include "search/FilterStack.h"
#include "shell/ChildFrame.h"
#include "textstore/TextStore.h"

#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What the open dialog showed when it came up.
struct SeenOpenDialog
{
    QString Folder;
    QStringList Filters;
    // Columns narrower than what they hold, by their header's text.
    QStringList CutColumns;
};

// Accepts the open dialog with the file named, after noting what it showed once its folder's
// entries were listed; no name cancels it.
ModalWatcher Opening(SeenOpenDialog& seen, const QString& name = {})
{
    return ModalWatcher([&seen, name](QDialog& dialog) {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        ASSERT_NE(files, nullptr);
        seen.Folder = files->directory().absolutePath();
        seen.Filters = files->nameFilters();
        auto* list = files->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) > 0; }, 5000));
        QTest::qWait(50);
        const QAbstractItemView& view = *list;
        for (int column = 0; column < list->header()->count(); ++column) {
            const int needed
                = std::max(view.sizeHintForColumn(column), list->header()->sectionSizeHint(column));
            if (!list->isColumnHidden(column) && list->columnWidth(column) < needed)
                seen.CutColumns << list->model()->headerData(column, Qt::Horizontal).toString();
        }
        if (name.isEmpty()) {
            dialog.reject();
            return;
        }
        // As the user types it.
        auto* typed = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(typed, nullptr);
        typed->setText(name);
        dialog.accept();
    });
}

const QStringList LOG_FILTERS { QStringLiteral(
                                    "Log files (*.log *.log.* *.txt *.gz *.xz *.zst *.bz2)"),
    QStringLiteral("All files (*)") };

TEST_F(ShellTest, TheOpenDialogStartsInTheActiveLogsFolderAndShowsItsColumnsWhole)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("app")));
    const QString log = MakeLog(QStringLiteral("app/a-log-with-a-rather-long-name-indeed.log"));
    Start({ log });
    SeenOpenDialog seen;
    const ModalWatcher watcher = Opening(seen);
    EXPECT_TRUE(Frame().ExecuteCommand(ID_FILE_OPEN));
    Settle();
    EXPECT_EQ(seen.Folder, QFileInfo(log).absolutePath());
    EXPECT_EQ(seen.Filters, LOG_FILTERS);
    EXPECT_EQ(seen.CutColumns, QStringList());
}

TEST_F(ShellTest, TheOpenDialogStartsBesideTheActiveLogWhateverItsSource)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("app")));
    const QString log = MakeLog(QStringLiteral("app/app.log"));
    MakeLog(QStringLiteral("app/app.log.1"));
    Start({ QStringLiteral("--with-rotations"), log });
    SeenOpenDialog seen;
    const ModalWatcher watcher = Opening(seen);
    EXPECT_TRUE(Frame().ExecuteCommand(ID_FILE_OPEN));
    Settle();
    EXPECT_EQ(seen.Folder, QFileInfo(log).absolutePath());
}

TEST_F(ShellTest, WithoutALogOpenTheOpenDialogStartsInTheFolderOfTheLastOneOpened)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("old")));
    const QString log = MakeLog(QStringLiteral("old/app.log"));
    Start({ log });
    ASSERT_TRUE(Frame().ExecuteCommand(ID_FILE_CLOSE_ALL));
    Settle();
    ASSERT_EQ(ChildCount(), 0);
    SeenOpenDialog seen;
    const ModalWatcher watcher = Opening(seen);
    EXPECT_TRUE(Frame().ExecuteCommand(ID_FILE_OPEN));
    Settle();
    EXPECT_EQ(seen.Folder, QFileInfo(log).absolutePath());
}

// A named pipe chosen in the dialog opens at once, before anything writes to it, and shows what
// its writer writes.
TEST_F(ShellTest, ANamedPipeChosenInTheOpenDialogIsReadAsItsWriterWrites)
{
    const QString pipe = folder.filePath(QStringLiteral("feed.fifo"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    Start({ MakeLog(QStringLiteral("app.log")) });
    SeenOpenDialog seen;
    const ModalWatcher watcher = Opening(seen, QStringLiteral("feed.fifo"));
    EXPECT_TRUE(Frame().ExecuteCommand(ID_FILE_OPEN));
    Settle();
    ASSERT_EQ(ChildCount(), 2);
    const int writer = open(QFile::encodeName(pipe).constData(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(write(writer, "from the pipe\n", 14), 14);
    const CSkimtrailDoc* document = nullptr;
    for (QMdiSubWindow* window : Frame().MDIClient()->subWindowList()) {
        const CSkimtrailDoc* shown = qobject_cast<CChildFrame*>(window)->GetActiveDocument();
        if (shown->GetTitle().contains(QStringLiteral("feed.fifo")))
            document = shown;
    }
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return document->Store.LineCount > 1 && document->Store.LineText(0) == "from the pipe";
        },
        5000));
    close(writer);
}

} // namespace

namespace {

// The log is written again in place, as a tool that rewrites its file does, and Reload reads it
// from its start: its tags go, its filter stays.
TEST_F(ShellTest, ReloadReadsTheLogAgainFromItsStartWithoutItsTagsAndKeepsItsFilter)
{
    const QString log = MakeLog(QStringLiteral("app.log"), "DEBUG one\ntwo\nthree\n");
    Start({ QStringLiteral("--filter-out=DEBUG"), log });
    CSkimtrailDoc* before = OnlyChild()->GetActiveDocument();
    ASSERT_TRUE(before->Store.ToggleMarks(1, MARK_TAG));
    const FilterRules filters = OnlyChild()->LogWindow()->Filters().Rules();
    MakeLog(QStringLiteral("app.log"), "DEBUG uno\ndos\ntres\n");

    EXPECT_TRUE(Frame().ExecuteCommand(ID_FILE_RELOAD));
    Settle();
    ASSERT_NE(OnlyChild(), nullptr);
    const CSkimtrailDoc* after = OnlyChild()->GetActiveDocument();
    ASSERT_EQ(after->Store.LineCount, 4);
    EXPECT_EQ(after->Store.LineText(1), "dos");
    EXPECT_EQ(after->Store.CountMarked(MARK_TAG), 0);
    EXPECT_EQ(OnlyChild()->LogWindow()->Filters().Rules(), filters);
}

} // namespace

namespace {

// A log opened by a name that is not the one it shows: Reload opens it by that name again.
TEST_F(ShellTest, ReloadOpensALogWithItsRotationsAgainByTheNameItWasOpenedBy)
{
    const QString log = MakeLog(QStringLiteral("app.log"), "new\n");
    MakeLog(QStringLiteral("app.log.1"), "old\n");
    Start({ QStringLiteral("--with-rotations"), log });
    ASSERT_NE(OnlyChild(), nullptr);
    EXPECT_TRUE(Frame().ExecuteCommand(ID_FILE_RELOAD));
    Settle();
    ASSERT_NE(OnlyChild(), nullptr);
    const CSkimtrailDoc* after = OnlyChild()->GetActiveDocument();
    ASSERT_TRUE(QTest::qWaitFor([&] { return after->Store.LineCount == 3; }, 5000));
    EXPECT_EQ(after->Store.LineText(0), "old");
    EXPECT_EQ(after->Store.LineText(1), "new");
}

// A log that does not open now keeps its window, and the box says why.
TEST_F(ShellTest, ALogThatCannotBeReadAgainKeepsItsWindowAndSaysWhy)
{
    const QString log = MakeLog(QStringLiteral("app.log"), "one\n");
    Start({ log });
    CChildFrame* before = OnlyChild();
    ASSERT_TRUE(QFile::remove(log));
    const ModalWatcher watcher;
    EXPECT_TRUE(Frame().ExecuteCommand(ID_FILE_RELOAD));
    Settle();
    EXPECT_EQ(OnlyChild(), before);
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_TRUE(watcher.Seen().front().Text.contains(log))
        << watcher.Seen().front().Text.toStdString();
    EXPECT_EQ(before->GetActiveDocument()->Store.LineText(0), "one");
}

// Standard input cannot be read again: Reload is offered only for logs that can.
TEST_F(ShellTest, ReloadIsNotOfferedForStandardInput)
{
    Start({ QStringLiteral("-") });
    ASSERT_NE(OnlyChild(), nullptr);
    EXPECT_FALSE(Frame().ExecuteCommand(ID_FILE_RELOAD));
}

} // namespace
