#pragma once

#include <chrono>

// How long the follower of a file that is costly to ask (across a network) waits before its
// next poll: the fastest pace while the file grows, twice as long after each poll that found
// nothing new, up to the quiet pace; the first poll that finds bytes brings the fastest back.
class CPollBackoff
{
public:
    CPollBackoff(std::chrono::milliseconds fastest, std::chrono::milliseconds quiet);

    // The wait before the next poll, after one that found new bytes (grew) or none.
    std::chrono::milliseconds Next(bool grew);

private:
    std::chrono::milliseconds m_fastest;
    std::chrono::milliseconds m_quiet;
    std::chrono::milliseconds m_wait;
};
