#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;

// File > Open Command...: a command line whose output is followed as a log, the SSH host it
// runs on (none: here), and whether it runs again by itself when it ends. OK stays disabled
// until a command is given, and while the host is not a plain [user@]host name.
class dlgOpenCommand : public QDialog
{
    Q_OBJECT

public:
    explicit dlgOpenCommand(QWidget* parent = nullptr);

    // The command line as typed, run through the shell, in the form --command takes:
    // "host:command" for a host, and one that only looks like that kept local.
    QString Command() const;
    bool RestartWhenEnded() const;

private:
    void UpdateOk();

    QString Typed() const;

    QLineEdit* m_editHost = nullptr;
    QLineEdit* m_editCommand = nullptr;
    QCheckBox* m_checkRestart = nullptr;
    QPushButton* m_btnOk = nullptr;
};
