#pragma once

#include "time/LocalZone.h"
#include "time/StampLayout.h"

#include <cstdint>
#include <optional>
#include <string_view>

// Microseconds since 1970-01-01 00:00 UTC.
using TimeMicros = std::int64_t;

// Reads the time of a line of one log, given the log's stamp layout. A stamp without a zone is
// read in the process's time zone; one without a year (syslog) takes the year of the reference
// time (the file's modification time), or the year before when the date would lie past the
// reference, so December's lines read in January belong to the old year. Owns the zone's cache
// of offsets, so one reader serves one thread.
class CStampReader
{
public:
    CStampReader(const StampLayout& layout, TimeMicros reference);

    const StampLayout& Layout() const { return m_layout; }

    // The time of the line's stamp; nothing when it has none where the layout places it.
    std::optional<TimeMicros> TimeOf(std::string_view line);

private:
    std::optional<TimeMicros> TimeOfFields(const StampFields& fields);
    // The seconds since the epoch of the fields, Micros aside; nothing for a date that is none.
    std::optional<std::int64_t> SecondsOf(StampFields fields);
    int YearOf(const StampFields& fields) const;

    StampLayout m_layout;
    StampFields m_referenceWall; // the reference on the local wall clock
    std::int64_t m_referenceWallSeconds;
    CLocalZone m_zone;
    // The last stamp dated, and its seconds: most lines share their second with the line before,
    // and need not have their year and zone worked out again.
    std::optional<StampFields> m_lastStamp;
    std::int64_t m_lastSeconds = 0;
};
