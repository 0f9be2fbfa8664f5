#pragma once

#include <QDialog>

// The "About Skimtrail" box: the program's icon, its version, a notice line and a web
// address, and an OK button that closes it (as do Enter and Escape). Owns its controls.
class CAboutDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
