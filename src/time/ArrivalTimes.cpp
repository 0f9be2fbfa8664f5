/*
 * Keeps arrival times as runs, each storing its first line and its time and reaching to the next
 * run, or to m_end for the last. Note appends at the end, so first lines and times both rise
 * strictly, which the binary searches here rely on.
 */
#include "time/ArrivalTimes.h"

#include <algorithm>

void CArrivalTimes::Note(std::int64_t end, TimeMicros time)
{
    if (end <= m_end)
        return;
    if (!m_runs.empty() && m_runs.back().Time >= time) {
        m_end = end;
        return;
    }
    m_runs.push_back({ m_end, time });
    m_end = end;
}

void CArrivalTimes::DropBefore(std::int64_t first)
{
    // The run that holds first stays; those wholly before it go.
    const auto holding = std::upper_bound(m_runs.begin(), m_runs.end(), first,
        [](std::int64_t line, const Run& run) { return line < run.First; });
    if (holding - m_runs.begin() > 1)
        m_runs.erase(m_runs.begin(), holding - 1);
}

std::optional<TimeMicros> CArrivalTimes::TimeOf(std::int64_t line) const
{
    if (line < 0 || line >= m_end)
        return std::nullopt;
    const auto after = std::upper_bound(m_runs.begin(), m_runs.end(), line,
        [](std::int64_t at, const Run& run) { return at < run.First; });
    if (after == m_runs.begin())
        return std::nullopt;
    return (after - 1)->Time;
}

std::optional<std::int64_t> CArrivalTimes::FirstLineAtOrAfter(TimeMicros time) const
{
    const auto found = std::lower_bound(m_runs.begin(), m_runs.end(), time,
        [](const Run& run, TimeMicros at) { return run.Time < at; });
    if (found == m_runs.end())
        return std::nullopt;
    return found->First;
}
