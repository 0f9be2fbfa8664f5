#pragma once

#include "time/StampReader.h"

#include <cstdint>
#include <optional>
#include <vector>

// When the lines of a log arrived, for a stream whose lines carry no stamp of their own: runs
// of lines, by the log's own index (DroppedLines + index), that arrived together. Arrival times
// never go backwards, so a time is found by bisection.
class CArrivalTimes
{
public:
    // Lines up to end arrived at time; those noted before keep their time.
    void Note(std::int64_t end, TimeMicros time);
    // The lines before first were dropped: their runs may go.
    void DropBefore(std::int64_t first);

    std::optional<TimeMicros> TimeOf(std::int64_t line) const;
    // The first line at or after time, of those noted; nothing when none is.
    std::optional<std::int64_t> FirstLineAtOrAfter(TimeMicros time) const;

private:
    struct Run
    {
        std::int64_t First;
        TimeMicros Time;
    };

    std::vector<Run> m_runs;
    std::int64_t m_end = 0;
};
