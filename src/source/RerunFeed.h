#pragma once

#include "source/LogSource.h"
#include "source/WakePipe.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

// A feed that runs something to its end and may run it again: a worker runs it once, then
// waits for Restart, or, when asked to, runs it again by itself after a pause that doubles
// after each run that ended early. Each run after the first puts its text below a start-over.
// A subclass starts the worker at the end of its constructor and stops it at the start of its
// destructor, so that a run never outlives what it uses.
class CRerunFeed : public CSourceFeed
{
public:
    bool Restart() override;

    // A run that lasts this long resets the pause before an automatic restart.
    static constexpr std::chrono::seconds STEADY_RUN { 60 };
    static constexpr std::chrono::seconds LONGEST_PAUSE { 60 };

protected:
    enum class RunEnd
    {
        Ended, // it ended by itself; it may run again
        Stopped, // the feed is being closed
        Failed, // it could not be started or read
    };

    // autoRestart and pause: as for CCommandFeed.
    CRerunFeed(bool autoRestart, std::chrono::milliseconds pause);
    ~CRerunFeed() override;
    CRerunFeed(const CRerunFeed&) = delete;
    CRerunFeed& operator=(const CRerunFeed&) = delete;

    // Starts the worker; failed (naming what) when the feed has no way to wake it.
    void StartWorker(const std::string& what);
    void StopWorker();
    // Runs it once, on the worker; its text follows a start-over when startOver.
    virtual RunEnd RunOnce(bool startOver) = 0;
    // Drains the wake pipe; true when the feed is closing.
    bool Woken();
    // True once the feed is closing.
    const std::atomic<bool>& Stopping() const { return m_stop; }
    // Readable when the owner wants the worker: to stop, or to restart.
    int WakeEnd() const { return m_wake.ReadEnd(); }

private:
    void Run();
    // Waits until the feed closes (false) or is to run again (true), at most pause when
    // pause is not negative.
    bool WaitForRestart(std::chrono::milliseconds pause);

    const bool m_autoRestart;
    const std::chrono::milliseconds m_firstPause;
    std::atomic<bool> m_stop { false };
    std::atomic<bool> m_restart { false };
    CWakePipe m_wake;
    std::thread m_worker;
};
