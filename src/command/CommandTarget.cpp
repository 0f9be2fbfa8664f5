/*
 * Looks up a command number in the target's table and calls the callback stored there, reporting
 * false for a number the table lacks.
 */
#include "command/CommandTarget.h"

bool CCmdTarget::HandlesCommand(int id) const
{
    return m_commands.contains(id);
}

bool CCmdTarget::OnCommand(int id)
{
    const auto entry = m_commands.constFind(id);
    if (entry == m_commands.constEnd())
        return false;
    // A copy, because the handler may destroy this target (closing a document).
    const Handler handler = entry->OnCommand;
    handler();
    return true;
}

bool CCmdTarget::OnUpdateCommand(int id, CommandState& state) const
{
    const auto entry = m_commands.constFind(id);
    if (entry == m_commands.constEnd())
        return false;
    // Without a state handler, state stays as the caller set it, and the command still counts as
    // handled.
    if (entry->OnUpdate)
        entry->OnUpdate(state);
    return true;
}

void CCmdTarget::AddCommand(int id, Handler handler, StateHandler stateHandler)
{
    m_commands.insert(id, Entry { std::move(handler), std::move(stateHandler) });
}
