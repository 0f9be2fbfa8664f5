#pragma once

#include "command/CommandHandlers.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class QPoint;
class QWidget;
struct MenuPopupDef;

// One action per command of the command table, for one window: its menu bars, the context
// menus shown inside it and its keys all hold these same actions, so that a command is named,
// keyed, enabled and checked alike wherever it shows. Owns the actions (as Qt children);
// running them is the window's business: Triggered names the command chosen.
class CCommandActions : public QObject
{
    Q_OBJECT

public:
    using StateOf = std::function<std::optional<CommandState>(int command)>;

    explicit CCommandActions(QObject* parent);

    // The action of command; null for a number that is no command of the table.
    QAction* Action(int command) const;
    // Adds popup's items to menu, in order: the action of each command, a separator for each 0.
    void AddItems(QMenu* menu, const MenuPopupDef& popup) const;
    // Gives window the keys of the table, working wherever its focus is.
    void BindKeys(QWidget* window) const;
    // Enables and checks every command item of menu as stateOf says; an item without a state
    // (nothing handles it) is greyed.
    static void ShowStates(QMenu* menu, const StateOf& stateOf);
    // The same for every action of this set.
    void ShowStates(const StateOf& stateOf);

Q_SIGNALS:
    void Triggered(int command);

private:
    QHash<int, QAction*> m_actions;
};

// An action that stands for command under a text of its own (a recent file, say), with the
// command's prompt as status tip. The caller runs it.
QAction* MakeCommandAction(int command, const QString& text, QObject* parent);
// The command an action stands for; 0 for separators and other actions.
int CommandOf(const QAction* action);
// Shows popup at pos as a menu with actions of its own, each in its state in scope, and runs
// the choice there: the context menu of a widget that no window shows menus for.
void ExecCommandMenu(
    const MenuPopupDef& popup, const CommandScope& scope, QWidget* parent, const QPoint& pos);
