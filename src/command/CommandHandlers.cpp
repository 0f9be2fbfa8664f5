#include "command/CommandHandlers.h"

void CCommandHandlers::Add(int id, Handler handler, StateHandler stateHandler)
{
    m_entries.insert(id, Entry { std::move(handler), std::move(stateHandler) });
}

bool CCommandHandlers::Handles(int id) const
{
    return m_entries.contains(id);
}

std::optional<CommandState> CCommandHandlers::StateOf(int id) const
{
    const auto entry = m_entries.constFind(id);
    if (entry == m_entries.constEnd())
        return std::nullopt;
    CommandState state;
    if (entry->State)
        entry->State(state);
    return state;
}

bool CCommandHandlers::Run(int id) const
{
    const auto entry = m_entries.constFind(id);
    if (entry == m_entries.constEnd())
        return false;
    // A copy, because the handler may destroy the window that holds this table (Close).
    const Handler handler = entry->Run;
    handler();
    return true;
}

namespace {

const CCommandHandlers* FirstHolding(const CommandScope& scope, int id)
{
    for (const CCommandHandlers* handlers : scope) {
        if (handlers && handlers->Handles(id))
            return handlers;
    }
    return nullptr;
}

} // namespace

std::optional<CommandState> CommandStateIn(const CommandScope& scope, int id)
{
    const CCommandHandlers* handlers = FirstHolding(scope, id);
    return handlers ? handlers->StateOf(id) : std::nullopt;
}

bool RunCommandIn(const CommandScope& scope, int id)
{
    const CCommandHandlers* handlers = FirstHolding(scope, id);
    // A command can turn disabled between the moment a menu showed it and the click, and a
    // key reaches it without any menu: its state is asked again right before it runs.
    if (!handlers || !handlers->StateOf(id)->Enabled)
        return false;
    return handlers->Run(id);
}
