/*
 * Climbs from widget itself through its parents to the nearest one that is a host.
 */
#include "command/CommandMenuHost.h"

#include <QWidget>

CCommandMenuHost* FindCommandMenuHost(QWidget* widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (auto* host = dynamic_cast<CCommandMenuHost*>(widget))
            return host;
    }
    return nullptr;
}
