#include "find/FindCommand.h"

#include "document/SkimtrailDoc.h"
#include "find/FindDlg.h"
#include "resources/ResourceIds.h"

void RunFindCommand(QWidget* target)
{
    dlgFind dialog;
    dialog.m_hTargetWnd = target;
    dialog.exec();
}

void RegisterFindCommand(CSkimtrailDoc& document)
{
    document.AddCommand(
        ID_FIND, [&document] { RunFindCommand(document.FindTarget); },
        [](CommandState& state) { state.Enabled = true; });
}
