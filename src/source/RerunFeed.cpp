/*
 * Runs a subclass's RunOnce on one worker thread, over and over until the feed is stopped or a run
 * ends other than by itself. Between runs the worker sleeps in poll on the wake pipe. The owner's
 * side sets m_stop or m_restart first and wakes the pipe second, so that a woken worker finds the
 * flag already set.
 */
#include "source/RerunFeed.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>

CRerunFeed::CRerunFeed(bool autoRestart, std::chrono::milliseconds pause)
    : m_autoRestart(autoRestart)
    , m_firstPause(pause)
{
}

CRerunFeed::~CRerunFeed()
{
    StopWorker();
}

void CRerunFeed::StartWorker(const std::string& what)
{
    if (!m_wake.IsOpen()) {
        SetState(FeedState::Failed, "Cannot run " + what + ": " + std::strerror(errno) + ".");
        return;
    }
    m_worker = std::thread([this] { Run(); });
}

void CRerunFeed::StopWorker()
{
    if (m_worker.joinable()) {
        m_stop = true;
        m_wake.Wake();
        m_worker.join();
    }
}

bool CRerunFeed::Restart()
{
    if (!m_worker.joinable() || State() != FeedState::Ended)
        return false;
    m_restart = true;
    m_wake.Wake();
    return true;
}

void CRerunFeed::Run()
{
    std::chrono::milliseconds pause = m_firstPause;
    bool startOver = false;
    while (true) {
        const auto started = std::chrono::steady_clock::now();
        if (RunOnce(startOver) != RunEnd::Ended)
            return;
        if (!m_autoRestart) {
            if (!WaitForRestart(std::chrono::milliseconds(-1)))
                return;
        } else {
            // The time counted is that of the run just ended, without the wait before it. From a
            // first pause of 1 s the waits go 1, 2, 4, 8, 16, 32 and then 60 s.
            if (std::chrono::steady_clock::now() - started >= STEADY_RUN)
                pause = m_firstPause;
            if (!WaitForRestart(pause))
                return;
            pause = std::min<std::chrono::milliseconds>(pause * 2, LONGEST_PAUSE);
        }
        startOver = true;
    }
}

bool CRerunFeed::WaitForRestart(std::chrono::milliseconds pause)
{
    const auto until = std::chrono::steady_clock::now() + pause;
    while (true) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (pause.count() >= 0 && left.count() <= 0)
            return true;
        pollfd wait = { m_wake.ReadEnd(), POLLIN, 0 };
        // A timeout or an interrupted poll goes round again: the time left is worked out anew, so
        // interruptions do not lengthen the pause.
        if (poll(&wait, 1, static_cast<int>(pause.count() < 0 ? -1 : left.count())) <= 0)
            continue;
        if (Woken())
            return false;
        if (m_restart.exchange(false))
            return true;
    }
}

bool CRerunFeed::Woken()
{
    m_wake.Drain();
    return m_stop.load();
}
