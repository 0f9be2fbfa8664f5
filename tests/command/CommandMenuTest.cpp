/*
 * Checks that a menu filled from a popup table has the expected items and that their states come
 * from the targets on a route. The test sets the state it wants on a target, updates the menu and
 * then reads the actions. The same actions stay in the menu through all cases, so each update has
 * to overwrite what the last one left.
 */
#include "command/CommandMenu.h"

#include "command/CommandTarget.h"
#include "resources/MenuTables.h"
#include "resources/ResourceIds.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

// A target whose commands report the state the test gives them.
class StateTarget : public CCmdTarget
{
public:
    StateTarget()
    {
        // The handlers capture this and read the fields each time they are asked, so a test
        // changes a command's state by assigning a field. The target has to stay where it is while
        // they are in use.
        AddCommand(
            ID_FOLLOW_END, [] {}, [this](CommandState& state) { state = follow; });
        AddCommand(
            ID_CLEAR_TAGS, [] {}, [this](CommandState& state) { state = clearTags; });
        // No state handler: enabled.
        AddCommand(ID_FIND, [] {});
    }

    CommandState follow;
    CommandState clearTags;
};

TEST(CommandMenu, ItemsComeFromTheTablesAndTakeTheirStateFromTheRoute)
{
    const MenuPopupDef popup { "&Test",
        { { ID_FOLLOW_END }, { 0 }, { ID_CLEAR_TAGS }, { ID_FIND }, { ID_EDIT_COPY } } };
    QMenu menu;
    AddCommandItems(&menu, popup);
    const QList<QAction*> actions = menu.actions();
    ASSERT_EQ(actions.size(), 5);
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(CommandOf(actions[1]), 0);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("&Follow End\tCtrl+End"));
    EXPECT_EQ(
        actions[0]->statusTip(), QStringLiteral("Keep the end of the log in view as it grows"));
    EXPECT_EQ(FindCommandAction(&menu, ID_FIND), actions[3]);
    // A command that the table knows but this popup does not list is not found in the menu.
    EXPECT_EQ(FindCommandAction(&menu, ID_GOTO_LINE), nullptr);

    StateTarget target;
    // The null at the front is a gap that the route has to step over to reach the target.
    const CommandRoute route { nullptr, &target };
    const struct
    {
        const char* name;
        CommandState follow;
        CommandState clearTags;
    } cases[] = {
        { "checked and enabled", { true, true }, { false, false } },
        { "unchecked again", { true, false }, { true, false } },
        { "checked while greyed", { false, true }, { true, false } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        target.follow = c.follow;
        target.clearTags = c.clearTags;
        // Assigning the fields changes nothing in the menu by itself; the actions take the new
        // states only in this call.
        UpdateCommandStates(&menu, route);
        EXPECT_EQ(actions[0]->isEnabled(), c.follow.Enabled);
        EXPECT_EQ(actions[0]->isChecked(), c.follow.Checked);
        EXPECT_EQ(actions[2]->isEnabled(), c.clearTags.Enabled);
        EXPECT_FALSE(actions[2]->isChecked());
        EXPECT_TRUE(actions[3]->isEnabled());
        // Nobody on the route handles Copy.
        EXPECT_FALSE(actions[4]->isEnabled());
    }
}

} // namespace
