#pragma once

#include "source/LogSource.h"
#include "source/WakePipe.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

// A command's output as a log: the command line runs through /bin/sh -c, as typed, in a
// process group of its own, with standard output and standard error joined into one stream
// and nothing on standard input. A worker reads what arrives; once the shell has ended and
// the output is closed, the feed ends and EndedNote says how. Restart runs it again, its text
// below a start-over. Ending the feed ends the whole process group, after a short grace.
class CCommandFeed : public CSourceFeed
{
public:
    // autoRestart: a command that ended runs again by itself after a pause of pause, doubled
    // after each run that ended early, up to LONGEST_PAUSE.
    explicit CCommandFeed(std::string command, bool autoRestart = false,
        std::chrono::milliseconds pause = std::chrono::seconds(1));
    ~CCommandFeed() override;
    CCommandFeed(const CCommandFeed&) = delete;
    CCommandFeed& operator=(const CCommandFeed&) = delete;

    bool Restart() override;

    // A run that lasts this long resets the pause before an automatic restart.
    static constexpr std::chrono::seconds STEADY_RUN { 60 };
    static constexpr std::chrono::seconds LONGEST_PAUSE { 60 };
    // How long the commands have to end when told to, before they are killed.
    static constexpr std::chrono::milliseconds GRACE { 200 };

private:
    enum class RunEnd
    {
        Ended, // the shell exited and its output closed
        Stopped, // the feed is being closed
        Failed, // it could not be started or read
    };

    void Run();
    // Runs the command once; its text follows a start-over when startOver.
    RunEnd RunOnce(bool startOver);
    // Waits until the feed closes (false) or is to run the command again (true), at most
    // pause when pause is not negative.
    bool WaitForRestart(std::chrono::milliseconds pause);
    // Drains the wake pipe; true when the feed is closing.
    bool Woken();

    const std::string m_command;
    const bool m_autoRestart;
    const std::chrono::milliseconds m_firstPause;
    std::atomic<bool> m_stop { false };
    std::atomic<bool> m_restart { false };
    // Woken by the owner to stop or restart the worker.
    CWakePipe m_wake;
    std::thread m_worker;
};
