/*
 * Writes times and time differences as short text for the user. Both functions split a microsecond
 * count into whole seconds and a rest, then format into a fixed buffer whose used length becomes
 * the string. A time is rounded down before its split so that moments before 1970 read correctly,
 * while a difference is split by size, with its sign put in front.
 */
#include "time/TimeText.h"

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace {

constexpr std::int64_t MICROS_PER_SECOND = 1'000'000;
constexpr std::uint64_t UNSIGNED_MICROS_PER_SECOND = 1'000'000;

TimeMicros FloorDivide(TimeMicros value, TimeMicros by)
{
    return value / by - (value % by < 0 ? 1 : 0);
}

StampFields UtcFields(std::int64_t seconds)
{
    const std::chrono::sys_days day { std::chrono::days { FloorDivide(seconds, 86'400) } };
    const std::chrono::year_month_day date { day };
    // Rounding the day down keeps this within 0 to 86,399: second -1 is day -1 with 86,399 left,
    // which reads 1969-12-31 23:59:59.
    const std::int64_t ofDay = seconds - FloorDivide(seconds, 86'400) * 86'400;
    StampFields fields;
    fields.Year = static_cast<int>(date.year());
    fields.Month = static_cast<int>(static_cast<unsigned>(date.month()));
    fields.Day = static_cast<int>(static_cast<unsigned>(date.day()));
    fields.Hour = static_cast<int>(ofDay / 3600);
    fields.Minute = static_cast<int>(ofDay / 60 % 60);
    fields.Second = static_cast<int>(ofDay % 60);
    return fields;
}

} // namespace

std::string WallText(TimeMicros time, WallClock clock)
{
    const std::int64_t seconds = FloorDivide(time, MICROS_PER_SECOND);
    // Because seconds was rounded down, the rest is not negative: a time of -1 gives second -1 and
    // 999 milliseconds. Microseconds below a millisecond are cut off, not rounded.
    const auto millis = static_cast<int>((time - seconds * MICROS_PER_SECOND) / 1000);
    const StampFields f
        = clock == WallClock::Utc ? UtcFields(seconds) : CLocalZone::ToWall(seconds);
    char text[40];
    const int length
        = std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d%s", f.Year, f.Month,
            f.Day, f.Hour, f.Minute, f.Second, millis, clock == WallClock::Utc ? "Z" : "");
    // snprintf returns the length the whole text needs, so the buffer must stay larger than the
    // longest text if the format grows.
    return std::string(text, static_cast<std::size_t>(length));
}

std::string DeltaText(TimeMicros delta)
{
    const char sign = delta < 0 ? '-' : '+';
    // Unsigned, so that the most negative count has a size too.
    const std::uint64_t size = delta < 0 ? std::uint64_t { 0 } - static_cast<std::uint64_t>(delta)
                                         : static_cast<std::uint64_t>(delta);
    const auto seconds = static_cast<long long>(size / UNSIGNED_MICROS_PER_SECOND);
    char text[48];
    int length = 0;
    // Smaller units are dropped, not rounded, so a step is not reached early: 59,999,999
    // microseconds give "+59.999 s" and 60,000,000 give "+1 m 0 s". Likewise 3,725 seconds give
    // "+1 h 2 m".
    if (seconds < 60) {
        length = std::snprintf(text, sizeof text, "%c%lld.%03lld s", sign, seconds,
            static_cast<long long>(size % UNSIGNED_MICROS_PER_SECOND / 1000));
    } else if (seconds < 3600) {
        length
            = std::snprintf(text, sizeof text, "%c%lld m %lld s", sign, seconds / 60, seconds % 60);
    } else if (seconds < 86'400) {
        length = std::snprintf(
            text, sizeof text, "%c%lld h %lld m", sign, seconds / 3600, seconds / 60 % 60);
    } else {
        length = std::snprintf(
            text, sizeof text, "%c%lld d %lld h", sign, seconds / 86'400, seconds / 3600 % 24);
    }
    return std::string(text, static_cast<std::size_t>(length));
}
