#include "command/CommandMenu.h"

#include "resources/CommandTable.h"
#include "resources/MenuTables.h"
#include "resources/StringTable.h"

#include <QAction>
#include <QMenu>

QAction* MakeCommandAction(int command, const QString& text, QObject* parent)
{
    // Text after a tab is shown as the key at the right edge; the key itself is bound by the
    // frame's key table, not by the menu, so that it works whichever menu is on the bar.
    auto* action = new QAction(text, parent);
    action->setData(command);
    action->setStatusTip(LoadPrompt(command));
    return action;
}

QAction* MakeCommandAction(int command, QObject* parent)
{
    return MakeCommandAction(command, CommandMenuText(command), parent);
}

void AddCommandItems(QMenu* menu, const MenuPopupDef& popup)
{
    for (const MenuItemDef& item : popup.Items) {
        if (item.Command == 0)
            menu->addSeparator();
        else
            menu->addAction(MakeCommandAction(item.Command, menu));
    }
}

int CommandOf(const QAction* action)
{
    return action->data().toInt();
}

QAction* FindCommandAction(const QMenu* menu, int command)
{
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        if (CommandOf(action) == command)
            return action;
    }
    return nullptr;
}

void UpdateCommandStates(QMenu* menu, const CommandRoute& route)
{
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        const int command = CommandOf(action);
        if (command == 0)
            continue;
        const CommandState state
            = RouteCommandState(route, command).value_or(CommandState { false });
        action->setEnabled(state.Enabled);
        // Only a checked item is checkable, so that the others show no empty box.
        action->setCheckable(state.Checked);
        action->setChecked(state.Checked);
    }
}
