#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// The lock of one host's connection, which the logs and commands sharing it take in turns. One
// that waits for its turn sleeps until the holder lets go, rather than looking again and again,
// so that logs that wait on a busy host cost nothing meanwhile. Lockable, for std::lock_guard.
class CHostLock
{
public:
    void lock();
    bool try_lock();
    void unlock();

    // Waits for the lock until giveUp() is true; false, without the lock, then. giveUp is asked
    // whenever WakeWaiters is called, and at the latest every GiveUpCheck.
    template <class GiveUp> bool LockUnless(GiveUp giveUp)
    {
        std::unique_lock state(m_state);
        while (m_held) {
            if (giveUp()) {
                // The turn this waiter was woken for goes to the next one.
                m_free.notify_one();
                return false;
            }
            m_free.wait_for(state, GiveUpCheck);
        }
        m_held = true;
        return true;
    }
    // Makes every waiter ask its giveUp again.
    void WakeWaiters();

    static constexpr std::chrono::milliseconds GiveUpCheck { 50 };

private:
    std::mutex m_state;
    std::condition_variable m_free;
    bool m_held = false;
};
