#include "source/HostLock.h"

void CHostLock::lock()
{
    std::unique_lock state(m_state);
    m_free.wait(state, [this] { return !m_held; });
    m_held = true;
}

bool CHostLock::try_lock()
{
    const std::lock_guard state(m_state);
    if (m_held)
        return false;
    m_held = true;
    return true;
}

void CHostLock::unlock()
{
    {
        const std::lock_guard state(m_state);
        m_held = false;
    }
    m_free.notify_one();
}

void CHostLock::WakeWaiters()
{
    {
        // Taken, so that a waiter between its question and its wait cannot miss the call.
        const std::lock_guard state(m_state);
    }
    m_free.notify_all();
}
