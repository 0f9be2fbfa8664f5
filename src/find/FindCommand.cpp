#include "find/FindCommand.h"

#include "find/FindDlg.h"

#include <utility>

void RunFindCommand(FindRequestHandler handler)
{
    dlgFind dialog;
    dialog.SetRequestHandler(std::move(handler));
    dialog.exec();
}
