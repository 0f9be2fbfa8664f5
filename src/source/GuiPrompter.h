#pragma once

#include "source/SshHost.h"

#include <QPointer>
#include <QWidget>

// Asks a connection's questions in dialogs on the GUI thread while the connection's worker
// waits: the fingerprint of an unknown host, a key's passphrase, the host's password.
// Dialogs are parented to the window it was given, if that still exists.
class CGuiPrompter : public CSshPrompter
{
public:
    explicit CGuiPrompter(QWidget* parent = nullptr);

    bool AcceptUnknownHost(const std::string& host, const std::string& fingerprint,
        const std::atomic<bool>& abandon) override;
    bool AskSecret(const std::string& host, const std::string& prompt, bool password,
        std::string& secret, const std::atomic<bool>& abandon) override;

    // The text of the unknown-host question.
    static QString UnknownHostText(const std::string& host, const std::string& fingerprint);

private:
    QPointer<QWidget> m_parent;
};
