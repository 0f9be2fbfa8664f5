/*
 * Asks for a command line and an optional host and joins them into one string in the form
 * RemoteCommand::Parse reads. An edit of either field runs UpdateOk, which with a host given
 * parses the same string Command returns, so the button and the result follow one rule.
 */
#include "source/OpenCommandDlg.h"

#include "source/DialogButtons.h"
#include "source/RemoteCommandFeed.h"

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
    m_editHost = new QLineEdit(this);
    m_editHost->setObjectName(QStringLiteral("IDC_COMMAND_HOST"));
    m_editHost->setPlaceholderText(tr("this computer"));
    m_editHost->setToolTip(tr("user@host or host, as in ~/.ssh/config"));
    m_checkRestart = new QCheckBox(tr("&Run it again when it ends"), this);
    m_checkRestart->setObjectName(QStringLiteral("IDC_COMMAND_RESTART"));
    auto* form = new QFormLayout;
    form->addRow(tr("&Command:"), m_editCommand);
    form->addRow(tr("On &host:"), m_editHost);
    form->addRow(QString(), m_checkRestart);

    QDialogButtonBox* buttons = MakeOkCancel(*this);
    m_btnOk = buttons->button(QDialogButtonBox::Ok);
    connect(m_editCommand, &QLineEdit::textChanged, this, &dlgOpenCommand::UpdateOk);
    connect(m_editHost, &QLineEdit::textChanged, this, &dlgOpenCommand::UpdateOk);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(480);
    // No textChanged has fired yet, so this call is what disables OK at first; it needs m_btnOk
    // set.
    UpdateOk();
}

QString dlgOpenCommand::Command() const
{
    // Host "web1" and "tail -f x" give "web1:tail -f x". Without a host, "web1:ls" becomes "
    // web1:ls", while "echo a:b" stays as typed because the blank before its colon already keeps
    // Parse from matching.
    const QString host = m_editHost->text().trimmed();
    if (!host.isEmpty())
        return host + QLatin1Char(':') + Typed();
    // A space in front, which the shell ignores, keeps "name:rest" from naming a host.
    return RemoteCommand::Parse(Typed()) ? QLatin1Char(' ') + Typed() : Typed();
}

QString dlgOpenCommand::Typed() const
{
    return m_editCommand->text().trimmed();
}

bool dlgOpenCommand::RestartWhenEnded() const
{
    return m_checkRestart->isChecked();
}

void dlgOpenCommand::UpdateOk()
{
    // A host such as "my host" makes Parse fail, which keeps OK disabled; without one, a command
    // is enough.
    const bool onHost = !m_editHost->text().trimmed().isEmpty();
    m_btnOk->setEnabled(!Typed().isEmpty() && (!onHost || RemoteCommand::Parse(Command())));
}
