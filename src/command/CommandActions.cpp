/*
 * Builds actions that carry a command number as their data, and puts them into menus and onto
 * windows. That number links the steps: the state functions read it back to ask for a command's
 * state, and ExecCommandMenu reads it from the chosen item to run the command. A set makes its
 * actions once, from the command table; the menus and key bindings then share them, so a state
 * shown once shows wherever the action sits.
 */
#include "command/CommandActions.h"

#include "resources/CommandTable.h"
#include "resources/MenuTables.h"
#include "resources/StringTable.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace {

void ShowState(QAction* action, const CommandState& state)
{
    action->setEnabled(state.Enabled);
    // Only a checked item or a switch is checkable, so that the others show no empty box.
    action->setCheckable(state.Checked || state.Checkable);
    // Qt flips a checkable action's mark by itself when it is triggered; this sets it back to what
    // the command's state says.
    action->setChecked(state.Checked);
}

} // namespace

CCommandActions::CCommandActions(QObject* parent)
    : QObject(parent)
{
    for (const CommandDef& command : CommandTable()) {
        QAction* action = MakeCommandAction(command.Id, CommandMenuText(command.Id), this);
        connect(
            action, &QAction::triggered, this, [this, id = command.Id] { Q_EMIT Triggered(id); });
        m_actions.insert(command.Id, action);
    }
}

QAction* CCommandActions::Action(int command) const
{
    return m_actions.value(command, nullptr);
}

void CCommandActions::AddItems(QMenu* menu, const MenuPopupDef& popup) const
{
    for (const MenuItemDef& item : popup.Items) {
        // Tested before Command, so that an item with a submenu is not taken for a separator even
        // when its Command is 0.
        if (item.Submenu != nullptr)
            AddItems(menu->addMenu(QString::fromLatin1(item.Submenu->Text)), *item.Submenu);
        else if (item.Command == 0)
            menu->addSeparator();
        else
            menu->addAction(Action(item.Command));
    }
}

void CCommandActions::BindKeys(QWidget* window) const
{
    for (const CommandDef& command : CommandTable()) {
        if (!command.HasKey() || !command.WindowBindsKey)
            continue;
        QAction* action = Action(command.Id);
        if (!command.MenuShowsKey) {
            // A menu shows the key of an action at its right edge; a command whose item does
            // not show its key is keyed by an action of its own that triggers the command's.
            auto* key = new QAction(action);
            // enabledChanged reports only later changes, so the present state is copied first.
            key->setEnabled(action->isEnabled());
            connect(action, &QAction::enabledChanged, key, &QAction::setEnabled);
            connect(key, &QAction::triggered, action, &QAction::trigger);
            action = key;
        }
        action->setShortcut(QKeySequence(command.Key));
        action->setShortcutContext(Qt::WindowShortcut);
        window->addAction(action);
    }
}

void CCommandActions::ShowStates(QMenu* menu, const StateOf& stateOf)
{
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        // A submenu's items show their states with the popup that holds it.
        if (QMenu* submenu = action->menu())
            ShowStates(submenu, stateOf);
        // The action of a submenu is given no data, which reads as 0, so it is skipped here and
        // keeps its own state.
        const int command = CommandOf(action);
        if (command == 0)
            continue;
        ShowState(action, stateOf(command).value_or(CommandState { false }));
    }
}

void CCommandActions::ShowStates(const StateOf& stateOf)
{
    for (QAction* action : std::as_const(m_actions))
        ShowState(action, stateOf(CommandOf(action)).value_or(CommandState { false }));
}

QAction* MakeCommandAction(int command, const QString& text, QObject* parent)
{
    auto* action = new QAction(text, parent);
    action->setData(command);
    action->setStatusTip(LoadPrompt(command));
    return action;
}

int CommandOf(const QAction* action)
{
    return action->data().toInt();
}

void ExecCommandMenu(
    const MenuPopupDef& popup, const CommandScope& scope, QWidget* parent, const QPoint& pos)
{
    QMenu menu(parent);
    // Declared after menu, so it is destroyed first and leaves its parent's child list; the other
    // way round, menu would delete this stack object.
    const CCommandActions actions(&menu);
    actions.AddItems(&menu, popup);
    CCommandActions::ShowStates(&menu, [&scope](int id) { return CommandStateIn(scope, id); });
    const QAction* chosen = menu.exec(pos);
    if (chosen)
        RunCommandIn(scope, CommandOf(chosen));
}
