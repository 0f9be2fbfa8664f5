#include "ShellFixture.h"
#include "document/SkimtrailDoc.h"
#include "logwindow/FindAllModel.h"
#include "logwindow/FindAllPane.h"
#include "search/SearchBar.h"
#include "shell/ChildFrame.h"
#include "textstore/TextStore.h"
#include "view/SkimtrailView.h"

#include <QDockWidget>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTableView>

namespace {

TEST_F(ShellTest, FindInAllLogsListsEveryOpenLogAndBringsAChosenLineToTheFront)
{
    Start({ MakeLog(QStringLiteral("a.log"), "one\ntwo ERROR\n"),
        MakeLog(QStringLiteral("b.log"), "ERROR three\n") });
    CChildFrame* active = Frame().MDIGetActive();
    ASSERT_NE(active, nullptr);
    Frame().activateWindow();
    active->GetActiveView()->setFocus();

    // The key, as the menu item names it, opens the window with its field ready.
    QTest::keyClick(active->GetActiveView(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    auto* dock = Frame().findChild<QDockWidget*>(QStringLiteral("FindAllDock"));
    ASSERT_NE(dock, nullptr);
    EXPECT_TRUE(dock->isVisible());
    auto* pane = dock->findChild<CFindAllPane*>();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(
        QApplication::focusWidget(), pane->findChild<QLineEdit*>(QStringLiteral("SearchPattern")));

    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ERROR"));
    pane->Bar()->FlushPattern();
    QTRY_VERIFY_WITH_TIMEOUT(!pane->Model()->IsSearching(), 10000);
    ASSERT_EQ(pane->Model()->rowCount(), 4);
    EXPECT_EQ(
        pane->Model()->index(0, 0).data().toString(), QStringLiteral("a.log: 1 matching line"));

    // A line of the log behind is chosen: its window comes to the front, the line selected,
    // and the keys stay in the list for the next one.
    QTableView* results = pane->Results();
    results->setFocus();
    results->setCurrentIndex(pane->Model()->index(1, CFindAllModel::TEXT_COLUMN));
    QTest::keyClick(results, Qt::Key_Return);
    Settle();
    CChildFrame* chosen = Frame().MDIGetActive();
    ASSERT_NE(chosen, nullptr);
    EXPECT_NE(chosen, active);
    EXPECT_TRUE(chosen->GetActiveDocument()->FilePath.endsWith(QStringLiteral("a.log")));
    const CTextStore& store = chosen->GetActiveDocument()->Store;
    EXPECT_EQ(std::string(store.TextRange(store.SelStart, 5)), "ERROR");
    EXPECT_EQ(store.LineIndexAt(store.SelStart), 1);
    EXPECT_EQ(QApplication::focusWidget(), results);

    // A log closed takes its rows with it.
    chosen->close();
    Settle();
    ASSERT_EQ(pane->Model()->rowCount(), 2);
    EXPECT_EQ(
        pane->Model()->index(0, 0).data().toString(), QStringLiteral("b.log: 1 matching line"));
}

} // namespace
