/*
 * Turns typed text into a time in microseconds by trying three forms in turn: a step back from the
 * last line's time, a clock time on that line's local day, then a full date. The Take helpers
 * consume text only when they match, so a failed attempt can be followed by another on the same
 * text.
 */
#include "time/GoToTime.h"

#include <chrono>

namespace {

constexpr std::int64_t MICROS_PER_SECOND = 1'000'000;

bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// Takes exactly count digits off the front of text.
bool TakeNumber(std::string_view& text, std::size_t count, int& value)
{
    if (text.size() < count)
        return false;
    value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!IsDigit(text[i]))
            return false;
        value = value * 10 + (text[i] - '0');
    }
    text.remove_prefix(count);
    return true;
}

bool TakeChar(std::string_view& text, char expected)
{
    if (text.empty() || text.front() != expected)
        return false;
    text.remove_prefix(1);
    return true;
}

// HH:MM or HH:MM:SS, the whole of text.
bool ReadClock(std::string_view text, StampFields& wall)
{
    wall.Second = 0;
    // For "9:30" the two-digit read stops at the colon with text still whole, so the one-digit
    // read can take the 9.
    if (!TakeNumber(text, 2, wall.Hour) && !TakeNumber(text, 1, wall.Hour))
        return false;
    if (!TakeChar(text, ':') || !TakeNumber(text, 2, wall.Minute))
        return false;
    // Without a second colon the seconds stay 0, and anything left over fails the emptiness test
    // below.
    if (TakeChar(text, ':') && !TakeNumber(text, 2, wall.Second))
        return false;
    return text.empty() && wall.Hour < 24 && wall.Minute < 60 && wall.Second < 60;
}

// YYYY-MM-DD, then optionally a space or T and a clock time.
bool ReadDateTime(std::string_view text, StampFields& wall)
{
    if (!TakeNumber(text, 4, wall.Year) || !TakeChar(text, '-') || !TakeNumber(text, 2, wall.Month)
        || !TakeChar(text, '-') || !TakeNumber(text, 2, wall.Day))
        return false;
    const bool exists = std::chrono::year_month_day {
        std::chrono::year { wall.Year }, std::chrono::month { static_cast<unsigned>(wall.Month) },
        std::chrono::day { static_cast<unsigned>(wall.Day) }
    }.ok();
    if (!exists)
        return false;
    // Here wall still holds the last line's time and what a failed ReadClock wrote, such as Hour
    // 20 from "2026-12-25". A date alone means midnight.
    wall.Hour = wall.Minute = wall.Second = 0;
    if (text.empty())
        return true;
    if (!TakeChar(text, ' ') && !TakeChar(text, 'T'))
        return false;
    return ReadClock(Trimmed(text), wall);
}

// -N followed by s, m, h or d.
std::optional<std::int64_t> ReadBackwardsSeconds(std::string_view text)
{
    if (!TakeChar(text, '-') || text.size() < 2 || text.size() > 10)
        return std::nullopt;
    std::int64_t count = 0;
    // All but the last character must be digits: "5m" gives 5 here, then 300 seconds.
    for (const char ch : text.substr(0, text.size() - 1)) {
        if (!IsDigit(ch))
            return std::nullopt;
        count = count * 10 + (ch - '0');
    }
    switch (text.back()) {
    case 's':
        return count;
    case 'm':
        return count * 60;
    case 'h':
        return count * 3600;
    case 'd':
        return count * 86'400;
    default:
        return std::nullopt;
    }
}

// Rounds down where plain division rounds toward zero: microsecond -1 belongs to second -1, not 0.
std::int64_t FloorDivide(std::int64_t value, std::int64_t by)
{
    return value / by - (value % by < 0 ? 1 : 0);
}

} // namespace

std::optional<TimeMicros> ParseGoToTime(std::string_view typed, TimeMicros lastLineTime)
{
    typed = Trimmed(typed);
    if (const std::optional<std::int64_t> back = ReadBackwardsSeconds(typed))
        return lastLineTime - *back * MICROS_PER_SECOND;

    // Fills in the last line's local date, which ReadClock leaves alone when only a clock time was
    // typed.
    StampFields wall = CLocalZone::ToWall(FloorDivide(lastLineTime, MICROS_PER_SECOND));
    if (!ReadClock(typed, wall) && !ReadDateTime(typed, wall))
        return std::nullopt;
    CLocalZone zone;
    return zone.ToUtcSeconds(wall) * MICROS_PER_SECOND;
}
