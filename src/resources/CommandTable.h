#pragma once

#include <QKeyCombination>
#include <QString>

#include <vector>

// One table for every command: its number, menu text, status-bar prompt and key. The main
// frame's actions (its menus, keys and the logs' context menus) and the prompts of the string
// table are all built from it. A new command is one row here, its place in a menu table, and
// one handler added to the table of the window it acts on (CSkimtrailView::RegisterCommands
// for a log view's command, CMainFrame::RegisterCommands for the frame's).

struct CommandDef
{
    int Id;
    // The item's text in every menu that shows the command, without the key.
    const char* Text;
    // Its string-table entry: the status-bar prompt, optionally followed by a newline and a
    // short name; empty when the command has no prompt.
    const char* Prompt;
    // The key the window binds to the command; none when it has no key.
    QKeyCombination Key;
    // Whether the menus show the key at the item's right edge.
    bool MenuShowsKey;
    // Whether the window binds the key; a pane that reads the key itself (Enter, which the
    // search field and the pane of matching lines take for their own) binds it alone.
    bool WindowBindsKey = true;

    bool HasKey() const { return Key.key() != Qt::Key_unknown; }
};

// Every command, each number once.
const std::vector<CommandDef>& CommandTable();
// The entry of id, or null when id is not a command of the table.
const CommandDef* FindCommand(int id);
// The text of id's menu item: its text and, when the menus show it, a tab and its key.
QString CommandMenuText(int id);
// How a key is written after the tab of a menu item.
QString KeyText(QKeyCombination key);
