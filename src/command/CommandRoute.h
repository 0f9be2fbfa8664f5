#pragma once

#include "command/CommandTarget.h"

#include <optional>
#include <vector>

// The targets a command is offered to, first to last: the active view, its document, the
// child frame, the main frame, the application. Null entries stand for targets that are
// missing right now (no log window is active) and are passed over.
using CommandRoute = std::vector<CCmdTarget*>;

// The state of id from the first target that handles it; none when no target does.
std::optional<CommandState> RouteCommandState(const CommandRoute& route, int id);

// Runs id on the first target that handles it, but only while that target reports it
// enabled; false when nothing ran.
bool RouteCommand(const CommandRoute& route, int id);
