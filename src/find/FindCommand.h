#pragma once

class CSkimtrailDoc;
class QWidget;

// The Find command: runs the Find dialog aimed at the log view target (which may be null or
// go away while the dialog is open; it is then simply not reached).
void RunFindCommand(QWidget* target);

// Gives a document its Find command (ID_FIND), aimed at the document's FindTarget: the
// document opens no dialog itself, so whoever makes one registers it.
void RegisterFindCommand(CSkimtrailDoc& document);
