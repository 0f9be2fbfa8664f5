/*
 * Hands out the stored wait, then doubles it: fastest 100 and quiet 300 give 100, 200, 300 while
 * nothing grows.
 */
#include "source/PollBackoff.h"

#include <algorithm>

CPollBackoff::CPollBackoff(std::chrono::milliseconds fastest, std::chrono::milliseconds quiet)
    : m_fastest(fastest)
    , m_quiet(std::max(quiet, fastest))
    , m_wait(fastest)
{
}

std::chrono::milliseconds CPollBackoff::Next(bool grew)
{
    const std::chrono::milliseconds wait = m_wait;
    m_wait = grew ? m_fastest : std::min(m_wait * 2, m_quiet);
    return grew ? m_fastest : wait;
}
