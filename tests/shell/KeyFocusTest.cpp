// The keys go to the active log: its view has the keyboard focus at start, after an open and
// whenever another log window is activated, so that Up or Ctrl+Home move it at once.
#include "ShellFixture.h"
#include "mditabs/MDIClientHook.h"
#include "mditabs/MDITabBar.h"
#include "shell/ChildFrame.h"
#include "view/SkimtrailView.h"

#include <QMdiSubWindow>
#include <QStatusBar>

namespace {

QByteArray NumberedLines(int count)
{
    QByteArray text;
    for (int i = 1; i <= count; ++i)
        text += "line " + QByteArray::number(i) + '\n';
    return text;
}

struct FocusCase
{
    const char* name;
    // Brings the log window to be looked at into play; the main window is active.
    std::function<void(CSkimtrailApp&, const QStringList& logs)> act;
    // The log, of those started with, whose view must have the focus.
    int expectedLog;
};

QMdiSubWindow* WindowOf(CMainFrame& frame, int index)
{
    return frame.MDIClient()->subWindowList(QMdiArea::CreationOrder).at(index);
}

const FocusCase kFocusCases[] = {
    { "at start", [](CSkimtrailApp&, const QStringList&) {}, 1 },
    { "after an open",
        [](CSkimtrailApp& app, const QStringList& logs) { app.OpenDocumentFile(logs[2]); }, 2 },
    // What a Window menu entry does.
    { "from the window list",
        [](CSkimtrailApp& app, const QStringList&) {
            app.GetMainWnd()->MDIClient()->setActiveSubWindow(WindowOf(*app.GetMainWnd(), 0));
        },
        0 },
    { "from a tab",
        [](CSkimtrailApp& app, const QStringList&) {
            CMDITabBar* bar = app.GetMainWnd()->m_pHook->m_tabBar;
            const int tab = bar->FindTab(WindowOf(*app.GetMainWnd(), 0));
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->GetItemRect(tab).center());
        },
        0 },
};

class KeyFocusTest : public ShellTest, public ::testing::WithParamInterface<FocusCase>
{
};

TEST_P(KeyFocusTest, TheActiveLogsViewTakesTheKeys)
{
    const FocusCase& c = GetParam();
    const QStringList logs { MakeLog(QStringLiteral("a.log"), NumberedLines(400)),
        MakeLog(QStringLiteral("b.log"), NumberedLines(400)),
        MakeLog(QStringLiteral("c.log"), NumberedLines(400)) };
    Start({ logs[0], logs[1] });
    Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    c.act(*app, logs);
    Settle();

    CSkimtrailView* view
        = qobject_cast<CChildFrame*>(WindowOf(Frame(), c.expectedLog))->GetActiveView();
    ASSERT_EQ(Frame().GetActiveView(), view);
    EXPECT_EQ(QApplication::focusWidget(), view);
    view->repaint();
    const auto* follow
        = Frame().m_wndStatusBar->findChild<QLabel*>(QStringLiteral("ID_INDICATOR_FOLLOW"));
    ASSERT_EQ(follow->text(), QStringLiteral("Following"));
    QWidget* keys = QApplication::focusWidget();
    ASSERT_NE(keys, nullptr);
    QTest::keyClick(keys, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(follow->text(), QStringLiteral("Held at line 1"));
}

INSTANTIATE_TEST_SUITE_P(Ways, KeyFocusTest, ::testing::ValuesIn(kFocusCases), CaseName());

} // namespace
