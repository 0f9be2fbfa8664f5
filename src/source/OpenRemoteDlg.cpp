/*
 * Collects the parts of an SSH file location in a form and turns them into an SshTarget. Edits of
 * host or path run UpdateOk, which wants more than blanks in both; the user may stay empty and is
 * then passed on empty. Target reads the fields anew at each call.
 */
#include "source/OpenRemoteDlg.h"

#include "source/DialogButtons.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Both the port shown at first and the one Target turns into 0, so the two uses must agree.
constexpr int SSH_PORT = 22;

} // namespace

dlgOpenRemote::dlgOpenRemote(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("IDD_OPEN_REMOTE"));
    setWindowTitle(tr("Open Remote"));
    auto* form = new QFormLayout;
    m_editHost = new QLineEdit(this);
    m_editHost->setObjectName(QStringLiteral("IDC_REMOTE_HOST"));
    m_editHost->setPlaceholderText(tr("a name from ~/.ssh/config, or an address"));
    m_editUser = new QLineEdit(this);
    m_editUser->setObjectName(QStringLiteral("IDC_REMOTE_USER"));
    m_editUser->setPlaceholderText(tr("as ~/.ssh/config says, or your own"));
    m_spinPort = new QSpinBox(this);
    m_spinPort->setObjectName(QStringLiteral("IDC_REMOTE_PORT"));
    // The range leaves out 0, which Target uses for a port not chosen.
    m_spinPort->setRange(1, 65535);
    m_spinPort->setValue(SSH_PORT);
    m_editPath = new QLineEdit(this);
    m_editPath->setObjectName(QStringLiteral("IDC_REMOTE_PATH"));
    m_editPath->setPlaceholderText(QStringLiteral("/var/log/syslog"));
    form->addRow(tr("&Host:"), m_editHost);
    form->addRow(tr("&User:"), m_editUser);
    form->addRow(tr("P&ort:"), m_spinPort);
    form->addRow(tr("&Path:"), m_editPath);

    QDialogButtonBox* buttons = MakeOkCancel(*this);
    m_btnOk = buttons->button(QDialogButtonBox::Ok);
    connect(m_editHost, &QLineEdit::textChanged, this, &dlgOpenRemote::UpdateOk);
    connect(m_editPath, &QLineEdit::textChanged, this, &dlgOpenRemote::UpdateOk);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(420);
    // Both fields start empty, so this disables OK before the first edit.
    UpdateOk();
}

void dlgOpenRemote::UpdateOk()
{
    m_btnOk->setEnabled(
        !m_editHost->text().trimmed().isEmpty() && !m_editPath->text().trimmed().isEmpty());
}

SshTarget dlgOpenRemote::Target() const
{
    SshTarget target;
    target.Host = m_editHost->text().trimmed().toStdString();
    target.User = m_editUser->text().trimmed().toStdString();
    // 2222 stays 2222 but 22 becomes 0, so a typed 22 cannot be told from an untouched field.
    target.Port = m_spinPort->value() == SSH_PORT ? 0 : m_spinPort->value();
    target.Path = m_editPath->text().trimmed().toStdString();
    return target;
}
