/*
 * Checks that marks and the choice of timestamps, kept for each log in the last session, return
 * when the application starts again without arguments. Every test opens two logs and changes or
 * edits the data of the first, so the second can show that nothing spills over. Windows are found
 * by creation order, which keeps index 0 on the first log before and after the restart.
 */
#include "ShellFixture.h"
#include "logwindow/LogWindow.h"
#include "shell/ChildFrame.h"
#include "time/StampLayout.h"
#include "view/SkimtrailView.h"

#include <QMdiSubWindow>

#include <vector>

namespace {

class SessionMarksTest : public ShellTest
{
protected:
    CSkimtrailView* Pane(int index) const
    {
        const QList<QMdiSubWindow*> windows
            = Frame().MDIClient()->subWindowList(QMdiArea::CreationOrder);
        return qobject_cast<CChildFrame*>(windows[index])->GetActiveView();
    }

    CLogTimes& Times(int index) const
    {
        const QList<QMdiSubWindow*> windows
            = Frame().MDIClient()->subWindowList(QMdiArea::CreationOrder);
        return qobject_cast<CChildFrame*>(windows[index])->LogWindow()->Times();
    }

    // Pointers and references from Pane and Times die with the old application, so fetch them
    // again afterwards. Starting with no arguments means that the logs can come from the session
    // alone.
    void Restart()
    {
        Frame().close();
        app.reset();
        Settle();
        Start({});
        ASSERT_EQ(ChildCount(), 2);
    }

    QStringList m_logs;
};

TEST_F(SessionMarksTest, MarksComeBackWithTheirLogsAtTheNextStart)
{
    m_logs = QStringList { MakeLog(QStringLiteral("a.log"), "0\n1\n2\n3\n4\n"),
        MakeLog(QStringLiteral("b.log")) };
    Start(m_logs);
    const std::vector<LineMark> marks { { 1, 1'700'000'000 }, { 3, 1'700'000'060 } };
    Pane(0)->RestoreMarks(marks);
    ASSERT_EQ(Pane(0)->Marks().All(), marks);

    Restart();
    EXPECT_EQ(Pane(0)->Marks().All(), marks);
    EXPECT_TRUE(Pane(1)->Marks().All().empty());
}

TEST_F(SessionMarksTest, AChoiceOfTimestampsComesBackWithItsLog)
{
    m_logs = QStringList { MakeLog(QStringLiteral("a.log"), "2026-12-25 10:00:00 start\n"),
        MakeLog(QStringLiteral("b.log"), "2026-12-25 10:00:00 start\n") };
    Start(m_logs);
    Times(0).SetChoice(std::string(NO_TIMESTAMPS));

    Restart();
    EXPECT_EQ(Times(0).Choice(), NO_TIMESTAMPS);
    // Both logs hold the same text, so the layout found in the second shows that the first lacks
    // one because of its choice.
    EXPECT_FALSE(Times(0).Layout());
    EXPECT_EQ(Times(1).Choice(), "");
    ASSERT_TRUE(Times(1).Layout());
}

TEST_F(SessionMarksTest, MarksEditedByHandKeepOnlyWhatReadsAndLiesInTheLog)
{
    m_logs = QStringList { MakeLog(QStringLiteral("a.log"), "0\n1\n2\n3\n4\n"),
        MakeLog(QStringLiteral("b.log")) };
    Start(m_logs);
    Frame().close();
    app.reset();
    Settle();
    {
        // Edited after the application has gone, so that its closing cannot overwrite the change.
        // The block ends the store's life, which writes the value out before the next start.
        QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Orvane"),
            QStringLiteral("Skimtrail"));
        store.setValue(QStringLiteral("Last Session/Marks1"),
            QStringLiteral("2@5 x@7 9@ @4 -4@3 300@1 1@2@3 4@9"));
    }
    Start({});
    ASSERT_EQ(ChildCount(), 2);
    EXPECT_EQ(Pane(0)->Marks().All(), (std::vector<LineMark> { { 2, 5 }, { 4, 9 } }));
}

} // namespace
