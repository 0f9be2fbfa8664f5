/*
 * Merges logs by the time stamps of their lines and follows a merged line back to the log it came
 * from. MakeLogs writes two small logs whose times alternate; the tests merge them with --merge or
 * through the dialog and compare the text of the merge's window. Pointing at a line, by signal or
 * by right click, has to come before ID_SHOW_IN_OWN_LOG, which is disabled until then. Lines count
 * from 0 here: the merge reads a1, b1, a2, b2, a3.
 */
#include "ShellFixture.h"
#include "document/SkimtrailDoc.h"
#include "resources/ResourceIds.h"
#include "shell/MergeLogsDlg.h"
#include "view/SkimtrailView.h"

#include <QDoubleSpinBox>
#include <QStatusBar>
#include <QTableWidget>

#include <string>

namespace {

std::string TextOf(const CChildFrame* child)
{
    const CTextStore& store = child->GetActiveDocument()->Store;
    // Copied into a string of its own, so the result stays good after the window and its store are
    // gone.
    return std::string(store.TextRange(0, store.TextSize()));
}

class MergeLogsTest : public ShellTest
{
protected:
    // Has to run before Start, which is given the two paths. Log a holds the seconds 1, 3 and 5
    // and log b 2 and 4, so putting one log after the other would not pass for a merge.
    void MakeLogs()
    {
        m_a = MakeLog(QStringLiteral("a.log"),
            "2026-12-24 10:00:01 a1\n2026-12-24 10:00:03 a2\n2026-12-24 10:00:05 a3\n");
        m_b = MakeLog(QStringLiteral("b.log"), "2026-12-24 10:00:02 b1\n2026-12-24 10:00:04 b2\n");
    }
    // The window of the log with the file name; null when none shows it.
    CChildFrame* ChildNamed(const QString& name) const
    {
        // The first match in the list wins, and the order matters: the name "Merge of a.log,
        // b.log" ends in b.log as well.
        for (QMdiSubWindow* window : Frame().MDIClient()->subWindowList()) {
            auto* child = qobject_cast<CChildFrame*>(window);
            if (child && child->GetActiveDocument()->FilePath.endsWith(name))
                return child;
        }
        return nullptr;
    }
    QString MessageText() const
    {
        const auto* pane
            = Frame().m_wndStatusBar->findChild<QLabel*>(QStringLiteral("ID_SEPARATOR"));
        // An absent pane gives an empty text, so the comparison fails instead of the test
        // crashing.
        return pane ? pane->text() : QString();
    }

    QString m_a;
    QString m_b;
};

TEST_F(MergeLogsTest, MergeOnTheCommandLineOpensEachLogAndOneOfThemAll)
{
    MakeLogs();
    Start({ QStringLiteral("--merge"), m_a, m_b });
    // One window for each log and one for the merge, which comes last and is the active one.
    ASSERT_EQ(ChildCount(), 3);
    const CChildFrame* merged = Frame().MDIGetActive();
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->GetActiveDocument()->FilePath, QStringLiteral("Merge of a.log, b.log"));
    EXPECT_EQ(TextOf(merged),
        "2026-12-24 10:00:01 a1\n2026-12-24 10:00:02 b1\n2026-12-24 10:00:03 a2\n"
        "2026-12-24 10:00:04 b2\n2026-12-24 10:00:05 a3\n");
}

TEST(MergeOption, NeedsTwoLogs)
{
    // The first entry is the program's name, as in argv, so only one log is given here. The second
    // call has the option between the logs, which shows that its place does not matter.
    const CCommandLineInfo one = CCommandLineInfo::Parse(
        { QStringLiteral("skimtrail"), QStringLiteral("--merge"), QStringLiteral("a.log") });
    EXPECT_EQ(one.Kind, CCommandLineInfo::Request::Error);
    EXPECT_EQ(one.ErrorText, QStringLiteral("--merge needs at least two logs"));
    const CCommandLineInfo two = CCommandLineInfo::Parse({ QStringLiteral("skimtrail"),
        QStringLiteral("a.log"), QStringLiteral("--merge"), QStringLiteral("b.log") });
    EXPECT_EQ(two.Kind, CCommandLineInfo::Request::Open);
    EXPECT_TRUE(two.Merge);
}

// The line pointed at in the merge comes up selected in the window of the log it came from.
TEST_F(MergeLogsTest, ShowInItsOwnLogSelectsTheLineInItsLogsWindow)
{
    MakeLogs();
    Start({ QStringLiteral("--merge"), m_a, m_b });
    CChildFrame* merged = Frame().MDIGetActive();
    ASSERT_NE(merged, nullptr);
    // No line has been pointed at yet. A command without any state counts as disabled as well.
    EXPECT_FALSE(Frame().CommandStateOf(ID_SHOW_IN_OWN_LOG).value_or(CommandState {}).Enabled);
    Q_EMIT merged->GetActiveView()->LinePointed(3); // b2
    ASSERT_TRUE(Frame().ExecuteCommand(ID_SHOW_IN_OWN_LOG));
    Settle();

    CChildFrame* own = ChildNamed(QStringLiteral("b.log"));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(Frame().MDIGetActive(), own);
    const CTextStore& store = own->GetActiveDocument()->Store;
    EXPECT_EQ(store.SelStart, store.LineStart(1));
}

// The line a context menu is asked on is the one the menu's "Show in its own log" shows.
TEST_F(MergeLogsTest, ARightClickPointsAtItsLine)
{
    MakeLogs();
    Start({ QStringLiteral("--merge"), m_a, m_b });
    CChildFrame* merged = Frame().MDIGetActive();
    ASSERT_NE(merged, nullptr);
    CSkimtrailView* view = merged->GetActiveView();
    merged->resize(600, 300);
    // Draws at once, so the Renderer has been through a paint at the new size before its measures
    // are read.
    view->repaint();
    std::int64_t pointed = -1;
    QObject::connect(
        view, &CSkimtrailView::LinePointed, [&](std::int64_t line) { pointed = line; });
    const int y = view->Renderer.LineHeight * 3 + view->Renderer.LineHeight / 2;
    // The press alone has to point at the line; no release is sent. The 20 pixels put it past the
    // gutter, on the text.
    QTest::mousePress(view, Qt::RightButton, {}, QPoint(view->Renderer.GutterWidth + 20, y));
    EXPECT_EQ(pointed, 3);
    EXPECT_TRUE(Frame().CommandStateOf(ID_SHOW_IN_OWN_LOG).value_or(CommandState {}).Enabled);
}

// A log whose window closed keeps its lines in the merge; asking for its window says so.
TEST_F(MergeLogsTest, ALogClosedSinceIsNamedWhenItsLineIsAskedFor)
{
    MakeLogs();
    Start({ QStringLiteral("--merge"), m_a, m_b });
    CChildFrame* merged = Frame().MDIGetActive();
    ASSERT_NE(merged, nullptr);
    ChildNamed(QStringLiteral("b.log"))->close();
    Settle();
    // The close may have left another window active, and the command is asked for from the merge.
    Frame().ActivateChild(merged);
    Q_EMIT merged->GetActiveView()->LinePointed(1); // b1
    // The command still counts as run although there is no window to show: it answers with a
    // message and leaves the merge active.
    ASSERT_TRUE(Frame().ExecuteCommand(ID_SHOW_IN_OWN_LOG));
    EXPECT_EQ(Frame().MDIGetActive(), merged);
    EXPECT_EQ(MessageText(), QStringLiteral("b.log is closed: its lines stay in the merge only."));
    EXPECT_NE(TextOf(merged).find("b1"), std::string::npos);
}

// The dialog offers the open logs; a clock offset moves its log's lines.
TEST_F(MergeLogsTest, TheDialogMergesTheOpenLogsWithTheirClockOffsets)
{
    MakeLogs();
    Start({ m_a, m_b });
    const ModalWatcher watcher([](QDialog& dialog) {
        auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("MergeLogs"));
        // Rejecting ends the dialog, so that ExecuteCommand returns and the test fails at the
        // window count instead of hanging.
        if (!table || table->rowCount() != 2) {
            dialog.reject();
            return;
        }
        // b's host runs 2.5 s behind: its 10:00:02 is a's 10:00:04.5.
        static_cast<QDoubleSpinBox*>(table->cellWidget(1, dlgMergeLogs::OFFSET_COLUMN))
            ->setValue(2.5);
        dialog.accept();
    });
    ASSERT_TRUE(Frame().ExecuteCommand(ID_WINDOW_MERGE_LOGS));
    Settle();
    ASSERT_EQ(ChildCount(), 3);
    // With 2.5 s added, b1 counts as 4.5 and b2 as 6.5, so b1 falls between a2 at 3 and a3 at 5,
    // and b2 comes last. The lines keep the times they were written with; the offset only orders
    // them.
    EXPECT_EQ(TextOf(Frame().MDIGetActive()),
        "2026-12-24 10:00:01 a1\n2026-12-24 10:00:03 a2\n2026-12-24 10:00:02 b1\n"
        "2026-12-24 10:00:05 a3\n2026-12-24 10:00:04 b2\n");
}

} // namespace
