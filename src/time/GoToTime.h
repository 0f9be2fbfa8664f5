#pragma once

#include "time/StampReader.h"

#include <optional>
#include <string_view>

// The time a user typed to go to, read against the time of the log's last line:
//   "-5m", "-90s", "-2h", "-1d"   that long before the last line's time
//   "10:30", "10:30:15"           that wall-clock time on the last line's day
//   "2026-12-25 10:30:15"         that date and time (a T may stand for the space; the seconds
//                                 or the whole time may be left out)
// Wall-clock times are local, as a stamp without a zone is. Nothing when the text is none of
// these, or names a date that does not exist.
std::optional<TimeMicros> ParseGoToTime(std::string_view typed, TimeMicros lastLineTime);
