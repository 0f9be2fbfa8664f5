#pragma once

#include "find/FindRequest.h"

// The Find command: runs the Find dialog, which sends each request to handler.
void RunFindCommand(FindRequestHandler handler);
