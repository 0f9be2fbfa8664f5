/*
 * Converts wall-clock fields to UTC seconds by subtracting the zone's offset for that local hour,
 * and UTC seconds back through localtime_r. Offsets come from mktime and stay in a 64-slot table,
 * so times within one hour can share one slow call.
 */
#include "time/LocalZone.h"

#include <chrono>
#include <ctime>

namespace {

constexpr std::int64_t SECONDS_PER_HOUR = 3600;

std::int64_t FloorDivide(std::int64_t value, std::int64_t by)
{
    return value / by - (value % by < 0 ? 1 : 0);
}

} // namespace

std::int64_t CLocalZone::ToUtcSeconds(const StampFields& wall)
{
    const std::int64_t wallSeconds = WallSecondsAsUtc(wall);
    return wallSeconds - OffsetOfLocalHour(FloorDivide(wallSeconds, SECONDS_PER_HOUR));
}

StampFields CLocalZone::ToWall(std::int64_t utcSeconds)
{
    const auto seconds = static_cast<std::time_t>(utcSeconds);
    std::tm local {};
    localtime_r(&seconds, &local);
    StampFields wall;
    wall.Year = local.tm_year + 1900;
    wall.Month = local.tm_mon + 1;
    wall.Day = local.tm_mday;
    wall.Hour = local.tm_hour;
    wall.Minute = local.tm_min;
    wall.Second = local.tm_sec;
    return wall;
}

std::int64_t CLocalZone::OffsetOfLocalHour(std::int64_t localHour)
{
    // Hours 64 apart share a slot and replace each other; LocalHour tells whose offset it holds.
    HourOffset& slot = m_hours[static_cast<std::size_t>(localHour) % m_hours.size()];
    if (slot.LocalHour == localHour)
        return slot.OffsetSeconds;

    const std::int64_t hourStart = localHour * SECONDS_PER_HOUR;
    const std::int64_t days = FloorDivide(hourStart, 86'400);
    const auto date
        = std::chrono::year_month_day { std::chrono::sys_days { std::chrono::days { days } } };
    std::tm local {};
    local.tm_year = static_cast<int>(date.year()) - 1900;
    local.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
    local.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
    // Rounding the days down keeps this in 0 to 23: local hour -1 is day -1, hour 23.
    local.tm_hour = static_cast<int>(hourStart / SECONDS_PER_HOUR - days * 24);
    local.tm_isdst = -1;
    const std::time_t utc = mktime(&local);
    slot.LocalHour = localHour;
    // Two hours east, local 10:00 is 08:00 UTC, giving 7200. A failed mktime counts as offset 0,
    // which is kept too.
    slot.OffsetSeconds = utc == -1 ? 0 : hourStart - static_cast<std::int64_t>(utc);
    return slot.OffsetSeconds;
}
