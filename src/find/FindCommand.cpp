#include "find/FindCommand.h"

#include "find/FindDlg.h"

void RunFindCommand(QWidget* target)
{
    dlgFind dialog;
    dialog.m_hTargetWnd = target;
    dialog.exec();
}
