#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;

// File > Open Command...: a command line whose output is followed as a log, and whether it
// runs again by itself when it ends. OK stays disabled until a command is given.
class dlgOpenCommand : public QDialog
{
    Q_OBJECT

public:
    explicit dlgOpenCommand(QWidget* parent = nullptr);

    // The command line as typed, run through the shell.
    QString Command() const;
    bool RestartWhenEnded() const;

private:
    void UpdateOk();

    QLineEdit* m_editCommand = nullptr;
    QCheckBox* m_checkRestart = nullptr;
    QPushButton* m_btnOk = nullptr;
};
