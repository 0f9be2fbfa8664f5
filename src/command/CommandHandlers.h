#pragma once

#include <QHash>

#include <functional>
#include <optional>
#include <vector>

// The state of one command as its handler tells it.
struct CommandState
{
    bool Enabled = true;
    bool Checked = false;
    // An item that turns something on and off shows its box also while unchecked.
    bool Checkable = false;
};

// One window's commands: a table from command number to what the command does and,
// optionally, how to tell its state (enabled and checked when there is none). A window holds
// one as a member and fills it where it is built.
class CCommandHandlers
{
public:
    using Handler = std::function<void()>;
    using StateHandler = std::function<void(CommandState&)>;

    void Add(int id, Handler handler, StateHandler stateHandler = {});
    bool Handles(int id) const;
    // The state of id now; none when this table does not hold it.
    std::optional<CommandState> StateOf(int id) const;
    // Runs the handler of id whatever its state; false when this table does not hold it.
    bool Run(int id) const;

private:
    struct Entry
    {
        Handler Run;
        StateHandler State;
    };
    QHash<int, Entry> m_entries;
};

// The tables a command given in one place is offered to, first to last: the log window's
// (its view's, then its own), the main frame's, the application's. Null entries stand for
// tables missing right now (no log window is active) and are passed over.
using CommandScope = std::vector<const CCommandHandlers*>;

// The state of id from the first table of scope that holds it; none when no table does.
std::optional<CommandState> CommandStateIn(const CommandScope& scope, int id);
// Runs id from the first table that holds it, but only while that table reports it
// enabled; false when nothing ran.
bool RunCommandIn(const CommandScope& scope, int id);
