#pragma once

class QDialog;
class QDialogButtonBox;

// OK and Cancel for a dialog of the sources, named IDOK and IDCANCEL as tests find them, and
// wired to accept and reject it. The box is the dialog's child, for its layout to place.
QDialogButtonBox* MakeOkCancel(QDialog& dialog);
