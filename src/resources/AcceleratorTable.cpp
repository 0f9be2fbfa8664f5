/*
 * Picks the keys out of the command table once, at the first call, so a key is changed there and
 * not here.
 */
#include "resources/AcceleratorTable.h"

#include "resources/CommandTable.h"
#include "resources/ResourceIds.h"

const std::vector<AcceleratorDef>& AcceleratorTable(int tableId)
{
    static const std::vector<AcceleratorDef> mainFrame = [] {
        std::vector<AcceleratorDef> keys;
        for (const CommandDef& command : CommandTable()) {
            if (command.HasKey())
                keys.push_back({ command.Key, command.Id });
        }
        return keys;
    }();
    // A lasting empty list, since the function returns a reference.
    static const std::vector<AcceleratorDef> none;
    return tableId == IDR_MAINFRAME ? mainFrame : none;
}
