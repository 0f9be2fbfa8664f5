/*
 * Keeps sorted runs of lines searchable by line or by index. Add merges a range that overlaps or
 * touches the last run, so a gap lies between neighbouring runs. Before is a running total that
 * spares Count and the index lookups a walk over the runs; DropBelow has to recompute it.
 */
#include "textstore/LineRuns.h"

#include <algorithm>

std::int32_t CLineRuns::Count() const
{
    return m_runs.empty() ? 0 : m_runs.back().Before + m_runs.back().End - m_runs.back().First;
}

std::int32_t CLineRuns::LineAt(std::int32_t index) const
{
    const auto after = std::upper_bound(m_runs.begin(), m_runs.end(), index,
        [](std::int32_t at, const SRun& run) { return at < run.Before; });
    // The first run has Before 0, so for a valid index there is a run to step back to.
    const SRun& run = *(after - 1);
    return run.First + index - run.Before;
}

std::vector<CLineRuns::SRun>::const_iterator CLineRuns::RunAtOrBefore(std::int32_t line) const
{
    const auto after = std::upper_bound(m_runs.begin(), m_runs.end(), line,
        [](std::int32_t at, const SRun& run) { return at < run.First; });
    return after == m_runs.begin() ? m_runs.end() : after - 1;
}

std::int32_t CLineRuns::IndexAtOrAfter(std::int32_t line) const
{
    const auto run = RunAtOrBefore(line);
    if (run == m_runs.end())
        return 0;
    return run->Before + std::min(line, run->End) - run->First;
}

bool CLineRuns::Contains(std::int32_t line) const
{
    const auto run = RunAtOrBefore(line);
    return run != m_runs.end() && line < run->End;
}

void CLineRuns::Add(std::int32_t first, std::int32_t end)
{
    if (first >= end)
        return;
    if (!m_runs.empty() && first <= m_runs.back().End) {
        m_runs.back().End = std::max(m_runs.back().End, end);
        return;
    }
    m_runs.push_back({ first, end, Count() });
}

void CLineRuns::Add(const CLineRuns& other)
{
    m_runs.reserve(m_runs.size() + other.m_runs.size());
    for (const SRun& run : other.m_runs)
        Add(run.First, run.End);
}

void CLineRuns::TruncateFrom(std::int32_t line)
{
    m_runs.erase(std::lower_bound(m_runs.begin(), m_runs.end(), line,
                     [](const SRun& run, std::int32_t at) { return run.First < at; }),
        m_runs.end());
    // The last run left starts below line, so clipping its end cannot empty it.
    if (!m_runs.empty())
        m_runs.back().End = std::min(m_runs.back().End, line);
}

void CLineRuns::DropBelow(std::int32_t count)
{
    m_runs.erase(
        m_runs.begin(), m_runs.begin() + static_cast<std::ptrdiff_t>(RunEndingAfter(count)));
    std::int32_t before = 0;
    for (SRun& run : m_runs) {
        // Dropping 3 from [2, 5) and [8, 12) gives [0, 2) and [5, 9), with Before 0 and 2.
        run.First = std::max(run.First, count) - count;
        run.End -= count;
        run.Before = before;
        before += run.End - run.First;
    }
}

std::size_t CLineRuns::RunEndingAfter(std::int32_t line) const
{
    return static_cast<std::size_t>(
        std::upper_bound(m_runs.begin(), m_runs.end(), line,
            [](std::int32_t at, const SRun& run) { return at < run.End; })
        - m_runs.begin());
}
