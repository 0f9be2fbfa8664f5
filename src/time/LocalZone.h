#pragma once

#include "time/TimeFormats.h"

#include <array>
#include <cstdint>
#include <limits>

// Converts between UTC and the wall clock of the process's time zone (TZ, as the C library
// reads it), daylight saving included. The C library's conversion is slow, so the offset of each
// local hour is kept once found; a zone change of the process is seen by a new CLocalZone.
class CLocalZone
{
public:
    // The seconds since the epoch of a local wall-clock time (Year to Second). In the hour a
    // clock skips or repeats, the C library's choice for the hour's start holds for the hour.
    std::int64_t ToUtcSeconds(const StampFields& wall);

    // The local wall-clock fields (Year to Second) of a second since the epoch.
    static StampFields ToWall(std::int64_t utcSeconds);

private:
    struct HourOffset
    {
        std::int64_t LocalHour = std::numeric_limits<std::int64_t>::min();
        std::int64_t OffsetSeconds = 0; // east of UTC
    };

    std::int64_t OffsetOfLocalHour(std::int64_t localHour);

    // Logs run forwards, so a few recent hours cover nearly every lookup.
    std::array<HourOffset, 64> m_hours {};
};
