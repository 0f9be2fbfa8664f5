#pragma once

#include "time/StampReader.h"

#include <string>

// How a time reads when the log's own stamp is not shown.
enum class WallClock
{
    Local, // the process's time zone
    Utc,
};

// "2026-12-25 10:30:15.123" on the wall clock, with a Z after it in UTC.
std::string WallText(TimeMicros time, WallClock clock);

// How long from one line to another, signed, in the two largest units that matter:
// "+0.003 s", "-12.500 s", "+1 m 12 s", "+2 h 5 m", "+3 d 4 h".
std::string DeltaText(TimeMicros delta);
