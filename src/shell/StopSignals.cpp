/*
 * Carries a stop signal from the handler into the event loop through a pipe shared at file level.
 * The constructor opens the pipe and the notifier before it installs the handler, and the
 * destructor undoes this in reverse. OnReadable then emits one StopRequested per byte.
 */
#include "shell/StopSignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> g_stopSignals = { SIGTERM, SIGHUP, SIGINT };

// The pipe's ends: the handler writes, the event loop reads; -1 while closed.
int g_pipe[2] = { -1, -1 };

extern "C" void WriteSignalNumber(int signalNumber)
{
    // The write may change errno under the code that was interrupted.
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a request to stop; this one may go.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = savedErrno;
}

void SetHandler(void (*handler)(int))
{
    struct sigaction action
    {
    };
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : g_stopSignals)
        ::sigaction(signalNumber, &action, nullptr);
}

void ClosePipe()
{
    for (int& end : g_pipe) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}

} // namespace

CStopSignals::CStopSignals(QObject* parent)
    : QObject(parent)
{
    // An open pipe means another object is watching already. Non-blocking ends keep the handler
    // from waiting and let the loop in OnReadable stop once the pipe is empty.
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CStopSignals::OnReadable);
    SetHandler(WriteSignalNumber);
}

CStopSignals::~CStopSignals()
{
    if (!m_notifier)
        return;
    SetHandler(SIG_DFL);
    delete m_notifier;
    ClosePipe();
}

void CStopSignals::OnReadable()
{
    unsigned char byte = 0;
    while (::read(g_pipe[0], &byte, 1) == 1)
        Q_EMIT StopRequested(byte);
}
