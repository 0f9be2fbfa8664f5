/*
 * Drives line filters through the running shell: one test hides lines from the log pane's context
 * menu, the other gives a filter on the command line, changes it and expects it after a restart.
 * Both read the rules back from the active log window's filter stack.
 */
#include "ShellFixture.h"
#include "document/SkimtrailDoc.h"
#include "logwindow/LogWindow.h"
#include "search/FilterStack.h"
#include "shell/ChildFrame.h"
#include "view/SkimtrailView.h"

#include <QMenu>
#include <QMouseEvent>

namespace {

class FiltersTest : public ShellTest
{
protected:
    // Right clicks the active log pane at its first line's text and picks the item named.
    void PickFromContextMenu(const QString& item)
    {
        CSkimtrailView* pane = Frame().GetActiveView();
        QTimer watch;
        // The click may not return while the menu is open, so the choice is made from a zero timer
        // that also fires in the menu's own event loop. It returns and tries again until a popup
        // is up, then stops itself before sending the key.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            watch.stop();
            for (QAction* action : menu->actions()) {
                // The text is compared with its mnemonic mark, so callers must pass "Hi&de", not
                // "Hide".
                if (action->text() == item)
                    menu->setActiveAction(action);
            }
            QTest::keyClick(menu, Qt::Key_Return);
        });
        watch.start(0);
        // Two character widths past the gutter and half a line down falls inside a first word of
        // five letters such as DEBUG.
        const QPoint word(pane->Renderer.GutterWidth + 2 * pane->Renderer.CharWidth,
            pane->Renderer.LineHeight / 2);
        QTest::mouseClick(pane, Qt::RightButton, {}, word);
        Settle();
    }

    CFilterStack& ActiveFilters() const { return Frame().MDIGetActive()->LogWindow()->Filters(); }
};

TEST_F(FiltersTest, HideLinesLikeThisHidesTheWordUnderThePointer)
{
    Start(
        { MakeLog(QStringLiteral("a.log"), "DEBUG cache warm\nINFO served\nDEBUG cache cold\n") });
    PickFromContextMenu(QStringLiteral("Hi&de lines like this"));
    const FilterRules expected {
        { { FilterAction::Hide, "DEBUG", PatternKind::Literal, true, true } }, 0
    };
    EXPECT_EQ(ActiveFilters().Rules(), expected);
    const CTextStore& store = Frame().MDIGetActive()->GetActiveDocument()->Store;
    ASSERT_TRUE(QTest::qWaitFor([&] { return ActiveFilters().RowCount(store) == 2; }));
    EXPECT_EQ(ActiveFilters().LineOfRow(store, 0), 1);
}

TEST_F(FiltersTest, EachLogsFilterComesBackWithTheSession)
{
    const QString log = MakeLog(QStringLiteral("a.log"), "DEBUG one\ntwo\n");
    Start({ QStringLiteral("--filter-out=DEBUG"), log });
    const FilterRules given { { { FilterAction::Hide, "DEBUG", PatternKind::Regex, true, true } },
        0 };
    EXPECT_EQ(ActiveFilters().Rules(), given);
    FilterRules changed = given;
    // Differs from the command line's rules, so the restart must bring back the state at closing.
    changed.ContextLines = 2;
    ActiveFilters().SetRules(changed);
    Frame().close();
    app.reset();
    Settle();

    Start({});
    ASSERT_EQ(ChildCount(), 1);
    EXPECT_EQ(ActiveFilters().Rules(), changed);
}

} // namespace
