#pragma once

#include "source/RerunFeed.h"

#include <chrono>
#include <string>

// A command's output as a log: the command line runs through /bin/sh -c, as typed, in a
// process group of its own, with standard output and standard error joined into one stream
// and nothing on standard input. A worker reads what arrives; once the shell has ended and
// the output is closed, the feed ends and EndedNote says how. Restart runs it again, its text
// below a start-over. Ending the feed ends the whole process group, after a short grace.
class CCommandFeed : public CRerunFeed
{
public:
    // autoRestart: a command that ended runs again by itself after a pause of pause, doubled
    // after each run that ended early, up to LONGEST_PAUSE.
    explicit CCommandFeed(std::string command, bool autoRestart = false,
        std::chrono::milliseconds pause = std::chrono::seconds(1));
    ~CCommandFeed() override;
    CCommandFeed(const CCommandFeed&) = delete;
    CCommandFeed& operator=(const CCommandFeed&) = delete;

    // How long the commands have to end when told to, before they are killed.
    static constexpr std::chrono::milliseconds GRACE { 200 };

private:
    RunEnd RunOnce(bool startOver) override;

    const std::string m_command;
};
