#pragma once

#include <QKeyCombination>

#include <vector>

// The key table that the main frame loads: one key to one command.

struct AcceleratorDef
{
    QKeyCombination Key;
    int Command;
};

// The keys of table IDR_MAINFRAME (128), taken from the command table; empty for any other
// number.
const std::vector<AcceleratorDef>& AcceleratorTable(int tableId);
