#pragma once

#include <QHash>

#include <functional>

// The menu state of one command, filled in by the target that handles it.
struct CommandState
{
    bool Enabled = true;
    bool Checked = false;
};

// A class that handles commands. Its table maps a command number to a handler and,
// optionally, to a state handler that the menus ask before they open. The shell offers a
// command along its route (view, document, child frame, main frame, application) to the
// first target whose table holds it.
class CCmdTarget
{
public:
    virtual ~CCmdTarget() = default;

    bool HandlesCommand(int id) const;
    // Runs the handler of id; false when this target does not handle it.
    bool OnCommand(int id);
    // Fills state for id; false when this target does not handle it.
    bool OnUpdateCommand(int id, CommandState& state) const;

protected:
    using Handler = std::function<void()>;
    using StateHandler = std::function<void(CommandState&)>;

    void AddCommand(int id, Handler handler, StateHandler stateHandler = {});

private:
    struct Entry
    {
        Handler OnCommand;
        StateHandler OnUpdate;
    };
    QHash<int, Entry> m_commands;
};
