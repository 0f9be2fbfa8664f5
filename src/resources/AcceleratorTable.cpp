#include "resources/AcceleratorTable.h"

#include "resources/ResourceIds.h"

const std::vector<AcceleratorDef>& AcceleratorTable(int tableId)
{
    // Ctrl+F was given as the character Ctrl+F makes rather than a key, which for this
    // letter comes to the same keystroke.
    static const std::vector<AcceleratorDef> mainFrame = {
        { QKeyCombination(Qt::ControlModifier, Qt::Key_O), ID_FILE_OPEN },
        { QKeyCombination(Qt::Key_F6), ID_NEXT_PANE },
        { QKeyCombination(Qt::ShiftModifier, Qt::Key_F6), ID_PREV_PANE },
        { QKeyCombination(Qt::ControlModifier, Qt::Key_F), ID_FIND },
    };
    static const std::vector<AcceleratorDef> none;
    return tableId == IDR_MAINFRAME ? mainFrame : none;
}
