#include "command/CommandRoute.h"

namespace {

CCmdTarget* FirstHandler(const CommandRoute& route, int id)
{
    for (CCmdTarget* target : route) {
        if (target && target->HandlesCommand(id))
            return target;
    }
    return nullptr;
}

} // namespace

std::optional<CommandState> RouteCommandState(const CommandRoute& route, int id)
{
    const CCmdTarget* handler = FirstHandler(route, id);
    if (!handler)
        return std::nullopt;
    CommandState state;
    handler->OnUpdateCommand(id, state);
    return state;
}

bool RouteCommand(const CommandRoute& route, int id)
{
    CCmdTarget* handler = FirstHandler(route, id);
    if (!handler)
        return false;
    // A command can turn disabled between the moment a menu showed it and the click, and a
    // key reaches it without any menu: its state is asked again right before it runs.
    CommandState state;
    handler->OnUpdateCommand(id, state);
    if (!state.Enabled)
        return false;
    return handler->OnCommand(id);
}
