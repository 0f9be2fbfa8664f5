/*
 * Turns the stamp of a line into microseconds since the epoch. The layout finds the fields, a
 * missing year is filled in from the reference time, and the zone or the written offset takes the
 * result to UTC. The last second worked out is kept between calls, so each call may change the
 * reader.
 */
#include "time/StampReader.h"

#include <chrono>

namespace {

constexpr std::int64_t MICROS_PER_SECOND = 1'000'000;
// A clock a little ahead of the file's time still reads as this year.
constexpr std::int64_t FUTURE_SLACK_SECONDS = 86'400;

std::int64_t FloorDivide(std::int64_t value, std::int64_t by)
{
    // Division rounds toward zero, so a negative remainder needs one less: -1 microsecond belongs
    // to second -1, not 0.
    return value / by - (value % by < 0 ? 1 : 0);
}

bool DateExists(const StampFields& f)
{
    return std::chrono::year_month_day {
        std::chrono::year { f.Year }, std::chrono::month { static_cast<unsigned>(f.Month) },
        std::chrono::day { static_cast<unsigned>(f.Day) }
    }.ok();
}

// The fields name the same second, fractions aside.
bool InSameSecond(const StampFields& a, const StampFields& b)
{
    return a.Second == b.Second && a.Minute == b.Minute && a.Hour == b.Hour && a.Day == b.Day
        && a.Month == b.Month && a.Year == b.Year && a.HasOffset == b.HasOffset
        && a.OffsetSeconds == b.OffsetSeconds;
}

} // namespace

CStampReader::CStampReader(const StampLayout& layout, TimeMicros reference)
    : m_layout(layout)
    , m_referenceWall(CLocalZone::ToWall(FloorDivide(reference, MICROS_PER_SECOND)))
    , m_referenceWallSeconds(WallSecondsAsUtc(m_referenceWall))
{
}

std::optional<TimeMicros> CStampReader::TimeOf(std::string_view line)
{
    StampFields fields;
    if (!FindStamp(m_layout, line, fields))
        return std::nullopt;
    return TimeOfFields(fields);
}

std::optional<TimeMicros> CStampReader::TimeOfFields(const StampFields& fields)
{
    if (fields.IsEpoch)
        return fields.EpochMicros;
    // The kept fields are those of the text, with Year still 0 where none was written, so the next
    // line compares equal without its year being worked out.
    if (!m_lastStamp || !InSameSecond(fields, *m_lastStamp)) {
        const std::optional<std::int64_t> seconds = SecondsOf(fields);
        if (!seconds)
            return std::nullopt;
        m_lastStamp = fields;
        m_lastSeconds = *seconds;
    }
    return m_lastSeconds * MICROS_PER_SECOND + fields.Micros;
}

std::optional<std::int64_t> CStampReader::SecondsOf(StampFields fields)
{
    if (fields.Year == 0) {
        fields.Year = YearOf(fields);
        // A yearless Feb 29 passes the format's check, which assumes a leap year; it is dropped
        // here when the chosen year has none.
        if (!DateExists(fields))
            return std::nullopt;
    }
    // The offset counts east of UTC, so it is subtracted: 10:00:00+01:00 is 09:00:00 UTC.
    return fields.HasOffset ? WallSecondsAsUtc(fields) - fields.OffsetSeconds
                            : m_zone.ToUtcSeconds(fields);
}

int CStampReader::YearOf(const StampFields& fields) const
{
    StampFields thisYear = fields;
    thisYear.Year = m_referenceWall.Year;
    // A Feb 29 the reference's year lacks counts as Mar 1 here, which decides the year as well.
    if (WallSecondsAsUtc(thisYear) > m_referenceWallSeconds + FUTURE_SLACK_SECONDS)
        return m_referenceWall.Year - 1;
    return m_referenceWall.Year;
}
