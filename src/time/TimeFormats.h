#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// The fields of a timestamp as a line writes it, before any time zone is applied. A format fills
// them only when they name a real moment: Feb 30 or 25:00 is not a timestamp.
struct StampFields
{
    int Year = 0; // 0: the text gives no year (syslog); the reader supplies it
    int Month = 1;
    int Day = 1;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    std::int32_t Micros = 0;
    bool HasOffset = false; // false: the wall clock of the local time zone
    std::int32_t OffsetSeconds = 0; // east of UTC, with HasOffset
    bool IsEpoch = false; // the text is a count since the epoch: EpochMicros is the time
    std::int64_t EpochMicros = 0;
    std::size_t Length = 0; // bytes of the line the stamp takes
};

// One of the forms a timestamp takes in a log: its name for the user and how it is read.
struct TimeFormat
{
    std::string_view Name;
    bool AtLineStartOnly; // found only at the very start of a line (bare epoch numbers)
    // Reads a stamp that starts at text's first byte; false when none does.
    bool (*Read)(std::string_view text, StampFields& fields);
};

// Every format that logs are searched for, the more particular forms before the general ones
// they are also read by, so that an even count goes to the particular one.
std::span<const TimeFormat> TimeFormats();

// The format of the table with this name; null when none has it.
const TimeFormat* FindTimeFormat(std::string_view name);

// The days from 1970-01-01 to this date of the proleptic Gregorian calendar (negative before).
std::int64_t DaysSinceEpoch(int year, int month, int day);

// The seconds of the wall-clock fields (Year must be set) read as UTC.
std::int64_t WallSecondsAsUtc(const StampFields& fields);
