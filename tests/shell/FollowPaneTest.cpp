/*
 * Checks that the status bar tells whether the active log follows its end or is held at a line.
 * The tests open numbered logs, move their views by scrolling, keys or commands, and compare the
 * pane's text after each step. Because one pane serves several log windows, the first test also
 * switches between two of them and scrolls the one behind.
 */
#include "ShellFixture.h"
#include "resources/ResourceIds.h"
#include "shell/ChildFrame.h"
#include "view/SkimtrailView.h"

#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTest>

namespace {

// The text ends in a newline, which adds an empty last line: a count of 500 gives 501 lines.
QByteArray NumberedLines(int count)
{
    QByteArray text;
    for (int i = 1; i <= count; ++i)
        text += "line " + QByteArray::number(i) + '\n';
    return text;
}

class FollowPaneTest : public ShellTest
{
protected:
    // The fallback differs from an empty string, so a check for an empty pane also proves that the
    // label exists.
    QString PaneText(const char* name) const
    {
        const auto* pane = Frame().m_wndStatusBar->findChild<QLabel*>(QString::fromLatin1(name));
        return pane ? pane->text() : QStringLiteral("<no pane>");
    }
    // Creation order keeps index 0 on the first log started, whichever window is active. The index
    // must be that of an open window.
    CSkimtrailView* ViewOf(qsizetype index) const
    {
        const QList<QMdiSubWindow*> windows
            = Frame().MDIClient()->subWindowList(QMdiArea::CreationOrder);
        return qobject_cast<CChildFrame*>(windows.at(index))->GetActiveView();
    }
    void Activate(qsizetype index)
    {
        Frame().MDIClient()->setActiveSubWindow(
            Frame().MDIClient()->subWindowList(QMdiArea::CreationOrder).at(index));
        Settle();
    }
};

TEST_F(FollowPaneTest, TellsTheActiveLogsFollowStateAsItScrollsAndAsTheActiveWindowChanges)
{
    Start({ MakeLog(QStringLiteral("held.log"), NumberedLines(500)),
        MakeLog(QStringLiteral("following.log"), NumberedLines(500)) });
    for (const qsizetype index : { 0, 1 })
        ViewOf(index)->repaint();
    EXPECT_EQ(PaneText("ID_INDICATOR_FOLLOW"), QStringLiteral("Following"));

    Activate(0);
    EXPECT_EQ(PaneText("ID_INDICATOR_FOLLOW"), QStringLiteral("Following"));
    CSkimtrailView* held = ViewOf(0);
    held->ScrollByLines(-10);
    // FirstLine counts from zero and the pane from one. The expected line is read from the
    // renderer because it depends on how many lines fit in the window.
    const QString heldText
        = QStringLiteral("Held at line %1").arg(held->Renderer.LastInput().FirstLine + 1);
    EXPECT_EQ(PaneText("ID_INDICATOR_FOLLOW"), heldText);

    // Another log's scrolling is not the active one's state.
    Activate(1);
    EXPECT_EQ(PaneText("ID_INDICATOR_FOLLOW"), QStringLiteral("Following"));
    held->ScrollByLines(-10);
    EXPECT_EQ(PaneText("ID_INDICATOR_FOLLOW"), QStringLiteral("Following"));
    // The pane must now show the line reached by the second scroll, made while this log was
    // behind, and not the text it had when last active.
    Activate(0);
    EXPECT_EQ(PaneText("ID_INDICATOR_FOLLOW"),
        QStringLiteral("Held at line %1").arg(held->Renderer.LastInput().FirstLine + 1));

    held->FollowEnd();
    EXPECT_EQ(PaneText("ID_INDICATOR_FOLLOW"), QStringLiteral("Following"));

    // Going past the end says so in the message pane.
    held->GoToLine(9'999);
    EXPECT_EQ(PaneText("ID_SEPARATOR"),
        QStringLiteral("Line 9999 is past the end; showing the last line, 501"));

    // With no log window left there is no state to tell, and the pane must be emptied.
    Frame().MDIClient()->closeAllSubWindows();
    Settle();
    EXPECT_EQ(PaneText("ID_INDICATOR_FOLLOW"), QString());
}

// The menu item is a switch; the key goes to the end and follows it, as it does in any text.
TEST_F(FollowPaneTest, CtrlEndFollowsWhileTheItemHoldsAndFollowsInTurn)
{
    Start({ MakeLog(QStringLiteral("a.log"), NumberedLines(500)) });
    CSkimtrailView* view = ViewOf(0);
    view->repaint();
    view->setFocus();
    Settle();
    ASSERT_TRUE(view->IsFollowing());
    // The view already follows here, so a key that merely switched the state would leave it held.
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(view->IsFollowing());

    EXPECT_TRUE(Frame().ExecuteCommand(ID_FOLLOW_END));
    EXPECT_EQ(PaneText("ID_INDICATOR_FOLLOW"),
        QStringLiteral("Held at line %1").arg(view->Renderer.LastInput().FirstLine + 1));
    EXPECT_TRUE(Frame().ExecuteCommand(ID_FOLLOW_END));
    EXPECT_EQ(PaneText("ID_INDICATOR_FOLLOW"), QStringLiteral("Following"));

    view->ScrollByLines(-10);
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(PaneText("ID_INDICATOR_FOLLOW"), QStringLiteral("Following"));
}

} // namespace
