#pragma once

#include "logwindow/SaveLines.h"

#include <QFileDialog>

class CRowMap;
class CSkimtrailDoc;
class QComboBox;

// File > Save Lines As...: a file dialog that also asks which lines to write, the selected
// ones (offered only with a selection), those shown or the whole log; those shown at first.
// Qt's own dialog, not the desktop's, so that it can hold that choice.
class CSaveLinesDialog : public QFileDialog
{
    Q_OBJECT

public:
    CSaveLinesDialog(QWidget* parent, const QString& folder, bool anySelected);

    LinesToSave Which() const;
    void SetWhich(LinesToSave which);
    // Whether the choice offers the selected lines.
    bool OffersSelected() const;

private:
    QComboBox* m_which;
};

// Asks for a file and the lines to write to it, and writes them; an error is shown in a
// message box that names the file.
void SaveLinesAs(QWidget* parent, const CSkimtrailDoc& document, const CRowMap& shown);
