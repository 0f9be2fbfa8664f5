#pragma once

#include "command/CommandRoute.h"

#include <QString>

class QAction;
class QMenu;
class QObject;
struct MenuPopupDef;

// Menus of commands built from the command and menu tables: each action carries its command
// number as data and the command's prompt as status tip.

// An action for command with text as its label.
QAction* MakeCommandAction(int command, const QString& text, QObject* parent);
// An action for command labelled from the command table (with the key it shows).
QAction* MakeCommandAction(int command, QObject* parent);
// Adds popup's items to menu, in order: an action per command, a separator for each 0.
void AddCommandItems(QMenu* menu, const MenuPopupDef& popup);
// The command an action stands for; 0 for separators and other actions.
int CommandOf(const QAction* action);
// The first action of menu that carries command, or null.
QAction* FindCommandAction(const QMenu* menu, int command);
// Enables and checks every command item of menu as the route says; an item that nothing on
// the route handles is greyed.
void UpdateCommandStates(QMenu* menu, const CommandRoute& route);
