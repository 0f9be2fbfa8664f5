#pragma once

#include "source/SshHost.h"

#include <QDialog>

class QLineEdit;
class QSpinBox;
class QPushButton;

// File > Open Remote...: the host, user, port and path of a log on another host. OK stays
// disabled until a host and a path are given.
class dlgOpenRemote : public QDialog
{
    Q_OBJECT

public:
    explicit dlgOpenRemote(QWidget* parent = nullptr);

    // The file the fields name (a port of 22 is left to ~/.ssh/config and the default).
    SshTarget Target() const;

private:
    void UpdateOk();

    QLineEdit* m_editHost = nullptr;
    QLineEdit* m_editUser = nullptr;
    QSpinBox* m_spinPort = nullptr;
    QLineEdit* m_editPath = nullptr;
    QPushButton* m_btnOk = nullptr;
};
