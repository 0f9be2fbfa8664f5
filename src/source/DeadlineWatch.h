#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// Calls a function from a thread of its own when a deadline passes before it is disarmed: a
// call blocked on something that stopped answering is ended from outside. One deadline at a
// time. Thread-safe.
class CDeadlineWatch
{
public:
    explicit CDeadlineWatch(std::function<void()> expired);
    ~CDeadlineWatch();
    CDeadlineWatch(const CDeadlineWatch&) = delete;
    CDeadlineWatch& operator=(const CDeadlineWatch&) = delete;

    void Arm(std::chrono::milliseconds after);
    void Disarm();

private:
    void Run();

    const std::function<void()> m_expired;
    std::mutex m_lock;
    std::condition_variable m_signal;
    std::optional<std::chrono::steady_clock::time_point> m_deadline;
    // Until when the thread sleeps; none while it waits for a deadline.
    std::optional<std::chrono::steady_clock::time_point> m_sleepsUntil;
    bool m_stop = false;
    std::thread m_thread;
};
