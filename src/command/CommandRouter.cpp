/*
 * Climbs from window itself through its parents to the nearest one that is a router.
 */
#include "command/CommandRouter.h"

#include <QWidget>

CCommandRouter* FindCommandRouter(QWidget* window)
{
    for (QWidget* widget = window; widget; widget = widget->parentWidget()) {
        if (auto* router = dynamic_cast<CCommandRouter*>(widget))
            return router;
    }
    return nullptr;
}
