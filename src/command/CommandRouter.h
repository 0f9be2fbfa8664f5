#pragma once

#include "command/CommandRoute.h"

class QWidget;

// A window that knows the command route: the main frame. Whatever shows a menu of commands
// (the menu bar, a log view's context menu) asks it for the route, so that each item is
// enabled, checked and run by the same target everywhere.
class CCommandRouter
{
public:
    virtual ~CCommandRouter() = default;

    // The route of a command given inside window from (a log view, say): that window's log
    // first, then the frames and the application. The active log's route when from is not
    // inside a log window.
    virtual CommandRoute GetCommandRouteFrom(const QWidget* from) const = 0;
};

// The router among window's parents, or null when there is none.
CCommandRouter* FindCommandRouter(QWidget* window);
