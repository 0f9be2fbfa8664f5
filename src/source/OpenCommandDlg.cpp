#include "source/OpenCommandDlg.h"

#include "source/DialogButtons.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

dlgOpenCommand::dlgOpenCommand(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("IDD_OPEN_COMMAND"));
    setWindowTitle(tr("Open Command"));
    m_editCommand = new QLineEdit(this);
    m_editCommand->setObjectName(QStringLiteral("IDC_COMMAND_LINE"));
    m_editCommand->setPlaceholderText(QStringLiteral("journalctl -f"));
    m_checkRestart = new QCheckBox(tr("&Run it again when it ends"), this);
    m_checkRestart->setObjectName(QStringLiteral("IDC_COMMAND_RESTART"));
    auto* form = new QFormLayout;
    form->addRow(tr("&Command:"), m_editCommand);
    form->addRow(QString(), m_checkRestart);

    QDialogButtonBox* buttons = MakeOkCancel(*this);
    m_btnOk = buttons->button(QDialogButtonBox::Ok);
    connect(m_editCommand, &QLineEdit::textChanged, this, &dlgOpenCommand::UpdateOk);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(480);
    UpdateOk();
}

QString dlgOpenCommand::Command() const
{
    return m_editCommand->text().trimmed();
}

bool dlgOpenCommand::RestartWhenEnded() const
{
    return m_checkRestart->isChecked();
}

void dlgOpenCommand::UpdateOk()
{
    m_btnOk->setEnabled(!Command().isEmpty());
}
