/*
 * Questions asked on a connection's worker thread are queued to the GUI thread as a shared
 * Question, and the worker waits on its future for the yes or no. A secret travels back inside the
 * Question, beside that answer. Both prompts go through AskOnGuiThread, which returns false for a
 * refusal and for an abandoned wait alike.
 */
#include "source/GuiPrompter.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QThread>

#include <chrono>
#include <functional>
#include <future>
#include <memory>

namespace {

// One question on its way to the GUI thread. The worker may stop waiting (its log was
// closed); then the question is never shown.
struct Question
{
    std::promise<bool> Answer;
    std::atomic<bool> Abandoned { false };
    std::string Secret;
};

// Runs ask on the GUI thread and waits for its answer, or until abandon is set.
bool AskOnGuiThread(const std::shared_ptr<Question>& question, std::function<bool(Question&)> ask,
    const std::atomic<bool>& abandon)
{
    // An abandoned connection queues nothing.
    if (abandon)
        return false;
    std::future<bool> answer = question->Answer.get_future();
    // On the GUI thread a queued call could not run while this function waits for it, so the
    // dialog is run directly.
    if (QThread::currentThread() == qApp->thread()) {
        question->Answer.set_value(ask(*question));
        return answer.get();
    }
    // The lambda holds its own reference to the question, which therefore outlives a worker that
    // stopped waiting.
    QMetaObject::invokeMethod(
        qApp,
        [question, ask] {
            // Looked at when the call runs, not when it was queued: the log may have been closed
            // in between.
            question->Answer.set_value(question->Abandoned ? false : ask(*question));
        },
        Qt::QueuedConnection);
    // Setting the abandon flag does not wake the future, so the wait is cut into steps of 100 ms
    // to look at it.
    while (answer.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
        if (abandon) {
            question->Abandoned = true;
            return false;
        }
    }
    return answer.get();
}

void Wipe(QString& text)
{
    text.fill(QChar(u'\0'));
    text.clear();
}

} // namespace

CGuiPrompter::CGuiPrompter(QWidget* parent)
    : m_parent(parent)
{
}

QString CGuiPrompter::UnknownHostText(const std::string& host, const std::string& fingerprint)
{
    // Both values are filled in by one call, so a host text that contains %2 is not itself
    // replaced.
    return QObject::tr("The authenticity of host %1 cannot be established: it is not in "
                       "known_hosts.\n\nIts key fingerprint is %2.\n\nCompare it with the "
                       "fingerprint the host's administrator gave you. Connect, and add the "
                       "host to known_hosts?")
        .arg(QString::fromStdString(host), QString::fromStdString(fingerprint));
}

bool CGuiPrompter::AcceptUnknownHost(
    const std::string& host, const std::string& fingerprint, const std::atomic<bool>& abandon)
{
    // The lambda may run after this method has returned, so it takes copies. The pointer turns
    // null when the window is destroyed, and the box then has no parent.
    QPointer<QWidget> parent = m_parent;
    return AskOnGuiThread(
        std::make_shared<Question>(),
        [parent, host, fingerprint](Question&) {
            QMessageBox box(QMessageBox::Warning, QObject::tr("Skimtrail"),
                UnknownHostText(host, fingerprint), QMessageBox::Yes | QMessageBox::No,
                parent.data());
            box.setObjectName(QStringLiteral("IDD_UNKNOWN_HOST"));
            // Pressing Enter without reading refuses the host, and any result but Yes counts as a
            // refusal.
            box.setDefaultButton(QMessageBox::No);
            return box.exec() == QMessageBox::Yes;
        },
        abandon);
}

bool CGuiPrompter::AskSecret(const std::string& host, const std::string& prompt, bool password,
    std::string& secret, const std::atomic<bool>& abandon)
{
    QPointer<QWidget> parent = m_parent;
    auto question = std::make_shared<Question>();
    const bool given = AskOnGuiThread(
        question,
        [parent, host, prompt, password](Question& q) {
            QInputDialog dialog(parent.data());
            dialog.setObjectName(
                password ? QStringLiteral("IDD_PASSWORD") : QStringLiteral("IDD_PASSPHRASE"));
            dialog.setWindowTitle(password
                    ? QObject::tr("Password for %1").arg(QString::fromStdString(host))
                    : QObject::tr("Passphrase for %1").arg(QString::fromStdString(host)));
            dialog.setLabelText(QString::fromStdString(prompt));
            dialog.setTextEchoMode(QLineEdit::Password);
            dialog.setInputMode(QInputDialog::TextInput);
            if (dialog.exec() != QDialog::Accepted)
                return false;
            QString text = dialog.textValue();
            q.Secret = text.toStdString();
            Wipe(text);
            dialog.setTextValue(QString());
            return true;
        },
        abandon);
    // Without an answer the caller's secret stays as it was. After the swap the question holds the
    // caller's former text, which is what the loop below overwrites.
    if (given)
        secret.swap(question->Secret);
    // Written through volatile, as the compiler could otherwise drop writes to a buffer that is
    // cleared right afterwards.
    volatile char* bytes = question->Secret.data();
    for (std::size_t i = 0; i < question->Secret.size(); ++i)
        bytes[i] = 0;
    question->Secret.clear();
    return given;
}
