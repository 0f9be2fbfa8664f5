#pragma once

class QWidget;

// The Find command: runs the Find dialog aimed at the log view target (which may be null or
// go away while the dialog is open; it is then simply not reached).
void RunFindCommand(QWidget* target);
