/*
 * Checks that menus filled from one commands object share its actions, and that a key reaches its
 * command only while the action is enabled. The first test fills two menus from the same popup,
 * shows states through one of them and reads the result in both. The second binds the keys to a
 * window, types them and counts the Triggered signals. The window has to be active before the
 * first key, as Qt does not run the shortcuts of an inactive one.
 */
#include "command/CommandActions.h"

#include "resources/MenuTables.h"
#include "resources/ResourceIds.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>
#include <optional>

namespace {

TEST(CommandActions, ItemsComeFromTheTablesAndShareOneStateInEveryMenu)
{
    // The items differ in how they get their state: two change from case to case, a 0 makes a
    // separator, Find keeps the default state and Copy gets no answer. Their places here are the
    // indexes into actions below, with the separator counted.
    const MenuPopupDef popup { "&Test",
        { { ID_FOLLOW_END }, { 0 }, { ID_CLEAR_TAGS }, { ID_FIND }, { ID_EDIT_COPY } } };
    const CCommandActions commands(nullptr);
    QMenu menu;
    QMenu other;
    commands.AddItems(&menu, popup);
    commands.AddItems(&other, popup);
    const QList<QAction*> actions = menu.actions();
    ASSERT_EQ(actions.size(), 5);
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(CommandOf(actions[1]), 0);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("&Follow End\tCtrl+End"));
    EXPECT_EQ(
        actions[0]->statusTip(), QStringLiteral("Keep the end of the log in view as it grows"));
    // The menu holds the object's own action rather than a copy, which is why a state set through
    // one menu shows in the other.
    EXPECT_EQ(actions[3], commands.Action(ID_FIND));
    EXPECT_EQ(other.actions()[0], actions[0]);
    EXPECT_EQ(commands.Action(12345), nullptr);

    CommandState follow;
    CommandState clearTags;
    // Captures by reference, so assigning follow and clearTags in the loop changes the next
    // answer. An id without a case gives nullopt, which has to grey its item.
    const auto stateOf = [&](int id) -> std::optional<CommandState> {
        switch (id) {
        case ID_FOLLOW_END:
            return follow;
        case ID_CLEAR_TAGS:
            return clearTags;
        case ID_FIND:
            return CommandState {};
        default:
            return std::nullopt;
        }
    };
    // A state is written as enabled, checked, checkable. The cases run in order on the same
    // actions, so the second one also proves that the check set by the first is taken away again.
    const struct
    {
        const char* name;
        CommandState follow;
        CommandState clearTags;
    } cases[] = {
        { "checked and enabled", { true, true }, { false, false } },
        { "unchecked again", { true, false }, { true, false } },
        { "checked while greyed", { false, true }, { true, false } },
        { "a switch that is off", { true, false, true }, { true, false } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        follow = c.follow;
        clearTags = c.clearTags;
        CCommandActions::ShowStates(&menu, stateOf);
        EXPECT_EQ(actions[0]->isEnabled(), c.follow.Enabled);
        EXPECT_EQ(actions[0]->isChecked(), c.follow.Checked);
        // Qt shows a check only on a checkable action, so Checked alone has to make it checkable.
        // The last case is unchecked and still checkable, through its third value.
        EXPECT_EQ(actions[0]->isCheckable(), c.follow.Checked || c.follow.Checkable);
        EXPECT_EQ(actions[2]->isEnabled(), c.clearTags.Enabled);
        EXPECT_FALSE(actions[2]->isChecked());
        EXPECT_TRUE(actions[3]->isEnabled());
        // Nothing handles Copy.
        EXPECT_FALSE(actions[4]->isEnabled());
        // The other menu holds the same actions, in the same state.
        EXPECT_EQ(other.actions()[0]->isChecked(), c.follow.Checked);
    }
}

TEST(CommandActions, KeysTriggerTheirCommandOnlyWhileItsActionIsEnabled)
{
    QWidget window;
    CCommandActions commands(&window);
    commands.BindKeys(&window);
    const QSignalSpy triggered(&commands, &CCommandActions::Triggered);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    const struct
    {
        const char* name;
        int command;
        QKeyCombination key;
        bool enabled;
    } cases[] = {
        { "a key its item shows", ID_GOTO_LINE, Qt::CTRL | Qt::Key_G, true },
        { "a key its item shows, typed by letter", ID_FIND, Qt::CTRL | Qt::Key_F, true },
        { "a second key that no item shows", ID_VIEW_ZOOM_IN_UNSHIFTED, Qt::CTRL | Qt::Key_Equal,
            true },
        { "a key without an item", ID_NEXT_PANE, QKeyCombination(Qt::Key_F6), true },
        { "a greyed command's key", ID_GOTO_LINE, Qt::CTRL | Qt::Key_G, false },
        { "a greyed command's key that no item shows", ID_VIEW_ZOOM_IN_UNSHIFTED,
            Qt::CTRL | Qt::Key_Equal, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        commands.Action(c.command)->setEnabled(c.enabled);
        // The spy keeps its count over all cases, so a key is judged by the increase: 1 for an
        // enabled command, 0 for a greyed one.
        const qsizetype before = triggered.count();
        QTest::keyClick(&window, c.key.key(), c.key.keyboardModifiers());
        ASSERT_EQ(triggered.count(), before + (c.enabled ? 1 : 0));
        if (c.enabled) {
            EXPECT_EQ(triggered.last().at(0).toInt(), c.command);
        }
    }
    // The second key works, yet the action that stands in menus holds none.
    EXPECT_TRUE(commands.Action(ID_VIEW_ZOOM_IN_UNSHIFTED)->shortcut().isEmpty());
    // Enter is the log pane's to read: the search field and the pane of matching lines take it
    // for their own, so the window binds it to nothing, though the item names it.
    commands.Action(ID_INSERT_MARK)->setEnabled(true);
    // The action has just been enabled, so a missing signal cannot be put down to greying. Qt
    // tells the keypad's Enter from the main Return key, hence both are typed.
    const qsizetype before = triggered.count();
    QTest::keyClick(&window, Qt::Key_Enter);
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_EQ(triggered.count(), before);
    EXPECT_TRUE(commands.Action(ID_INSERT_MARK)->shortcut().isEmpty());
}

} // namespace
