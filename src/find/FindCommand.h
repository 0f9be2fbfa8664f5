#pragma once

#include "find/FindRequest.h"

class QWidget;

// The Find command: runs the Find dialog, which sends each request to handler.
void RunFindCommand(FindRequestHandler handler);
// Tells the user, in a box over parent, that a search found nothing.
void TellTextNotFound(QWidget* parent);
