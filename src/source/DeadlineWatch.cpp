#include "source/DeadlineWatch.h"

CDeadlineWatch::CDeadlineWatch(std::function<void()> expired)
    : m_expired(std::move(expired))
{
    m_thread = std::thread([this] { Run(); });
}

CDeadlineWatch::~CDeadlineWatch()
{
    {
        std::lock_guard lock(m_lock);
        m_stop = true;
    }
    m_signal.notify_all();
    m_thread.join();
}

void CDeadlineWatch::Arm(std::chrono::milliseconds after)
{
    bool wake = false;
    {
        std::lock_guard lock(m_lock);
        m_deadline = std::chrono::steady_clock::now() + after;
        // A thread that sleeps until an earlier time wakes then and sleeps on to this one, so
        // a request after request costs no wake-up.
        wake = !m_sleepsUntil || *m_deadline < *m_sleepsUntil;
    }
    if (wake)
        m_signal.notify_all();
}

void CDeadlineWatch::Disarm()
{
    std::lock_guard lock(m_lock);
    m_deadline.reset();
}

void CDeadlineWatch::Run()
{
    std::unique_lock lock(m_lock);
    while (!m_stop) {
        if (!m_deadline) {
            m_sleepsUntil.reset();
            m_signal.wait(lock);
            continue;
        }
        m_sleepsUntil = *m_deadline;
        m_signal.wait_until(lock, *m_sleepsUntil);
        if (m_deadline && std::chrono::steady_clock::now() >= *m_deadline) {
            m_deadline.reset();
            m_expired();
        }
    }
}
