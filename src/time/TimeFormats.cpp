#include "time/TimeFormats.h"

#include <array>
#include <chrono>

namespace {

constexpr std::int64_t MICROS_PER_SECOND = 1'000'000;
// Bare epoch numbers are times only from 2001-09-09 (the first 10-digit second) to 2100-01-01:
// a line number or a process id is far smaller, and the range keeps other counters out.
constexpr std::int64_t EPOCH_SECONDS_FIRST = 1'000'000'000;
constexpr std::int64_t EPOCH_SECONDS_END = 4'102'444'800;

bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

bool IsAlphanumeric(char ch)
{
    return IsDigit(ch) || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

char Lower(char ch)
{
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

int DaysInMonth(int year, int month)
{
    static constexpr std::array<int, 12> days { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return month == 2 && leap ? 29 : days[static_cast<std::size_t>(month - 1)];
}

// Reads a stamp's text from left to right; every step returns false when the text does not
// continue as the step asks.
class CStampCursor
{
public:
    explicit CStampCursor(std::string_view text)
        : m_text(text)
    {
    }

    std::size_t Position() const { return m_at; }
    char Peek(std::size_t ahead = 0) const
    {
        return m_at + ahead < m_text.size() ? m_text[m_at + ahead] : '\0';
    }

    bool Char(char expected)
    {
        if (Peek() != expected)
            return false;
        ++m_at;
        return true;
    }

    bool CharOf(std::string_view choices)
    {
        if (m_at >= m_text.size() || choices.find(m_text[m_at]) == std::string_view::npos)
            return false;
        ++m_at;
        return true;
    }

    // Exactly count digits.
    template <class Number> bool Digits(std::size_t count, Number& value)
    {
        value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (!IsDigit(Peek()))
                return false;
            value = static_cast<Number>(value * 10 + (m_text[m_at++] - '0'));
        }
        return true;
    }

    // One or two digits, as a space-padded day is written.
    bool ShortNumber(int& value)
    {
        if (!Digits(1, value))
            return false;
        if (IsDigit(Peek()))
            value = value * 10 + (m_text[m_at++] - '0');
        return true;
    }

    // An English month abbreviation in any case.
    bool MonthName(int& month)
    {
        static constexpr std::array<std::string_view, 12> names { "jan", "feb", "mar", "apr", "may",
            "jun", "jul", "aug", "sep", "oct", "nov", "dec" };
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (Lower(Peek()) == names[i][0] && Lower(Peek(1)) == names[i][1]
                && Lower(Peek(2)) == names[i][2]) {
                m_at += 3;
                month = static_cast<int>(i) + 1;
                return true;
            }
        }
        return false;
    }

    // One or more digits of a second's fraction; digits past the microsecond are dropped.
    bool FractionDigits(std::int32_t& micros, std::size_t& count)
    {
        micros = 0;
        count = 0;
        std::int32_t scale = 100'000;
        while (IsDigit(Peek())) {
            micros += (m_text[m_at++] - '0') * scale;
            scale /= 10;
            ++count;
        }
        return count > 0;
    }

    // An optional fraction after '.' or ','.
    bool OptionalFraction(std::int32_t& micros)
    {
        if ((Peek() == '.' || Peek() == ',') && IsDigit(Peek(1))) {
            ++m_at;
            std::size_t count = 0;
            return FractionDigits(micros, count);
        }
        return true;
    }

    // Z, or +hh:mm, +hhmm, +hh (or -).
    bool Zone(std::int32_t& offsetSeconds)
    {
        if (CharOf("Zz")) {
            offsetSeconds = 0;
            return true;
        }
        const char sign = Peek();
        if (sign != '+' && sign != '-')
            return false;
        ++m_at;
        int hours = 0;
        int minutes = 0;
        if (!Digits(2, hours))
            return false;
        if (Char(':')) {
            if (!Digits(2, minutes))
                return false;
        } else if (IsDigit(Peek()) && !Digits(2, minutes)) {
            return false;
        }
        if (hours > 23 || minutes > 59)
            return false;
        offsetSeconds = (hours * 3600 + minutes * 60) * (sign == '-' ? -1 : 1);
        return true;
    }

    // HH:MM:SS
    bool ClockTime(StampFields& fields)
    {
        return Digits(2, fields.Hour) && Char(':') && Digits(2, fields.Minute) && Char(':')
            && Digits(2, fields.Second);
    }

    // What follows a stamp must not carry it on: no further digit, and, for a stamp read as
    // local time, no fraction or zone it did not read.
    bool EndsHere(bool zoneRead) const
    {
        const char next = Peek();
        if (IsDigit(next))
            return false;
        if (zoneRead)
            return true;
        // A Z that starts a word is the word's; alone it is the zone UTC.
        if (next == 'Z' || next == 'z')
            return IsAlphanumeric(Peek(1));
        return !((next == '+' || next == '-' || next == '.' || next == ',') && IsDigit(Peek(1)));
    }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
};

// The fields are a real moment: the date exists (in a leap year when no year is given) and the
// clock reads no further than a leap second.
bool IsRealMoment(const StampFields& f)
{
    if (f.Month < 1 || f.Month > 12 || f.Day < 1)
        return false;
    if (f.Day > DaysInMonth(f.Year != 0 ? f.Year : 2000, f.Month))
        return false;
    return f.Hour < 24 && f.Minute < 60 && f.Second <= 60;
}

bool Finish(const CStampCursor& cursor, bool zoneRead, StampFields& fields)
{
    if (!cursor.EndsHere(zoneRead) || !IsRealMoment(fields))
        return false;
    fields.HasOffset = zoneRead;
    fields.Length = cursor.Position();
    return true;
}

bool ReadDashedDate(CStampCursor& cursor, StampFields& f)
{
    return cursor.Digits(4, f.Year) && cursor.Char('-') && cursor.Digits(2, f.Month)
        && cursor.Char('-') && cursor.Digits(2, f.Day);
}

// Mmm dd HH:MM:SS, the day padded with a space or a zero, or not at all.
bool ReadSyslogStart(CStampCursor& cursor, StampFields& f)
{
    if (!cursor.MonthName(f.Month) || !cursor.Char(' '))
        return false;
    cursor.Char(' ');
    return cursor.ShortNumber(f.Day) && cursor.Char(' ') && cursor.ClockTime(f);
}

bool ReadJournalPrecise(std::string_view text, StampFields& f)
{
    CStampCursor cursor(text);
    std::size_t digits = 0;
    return ReadSyslogStart(cursor, f) && cursor.Char('.') && cursor.FractionDigits(f.Micros, digits)
        && Finish(cursor, false, f);
}

bool ReadSyslog(std::string_view text, StampFields& f)
{
    CStampCursor cursor(text);
    return ReadSyslogStart(cursor, f) && Finish(cursor, false, f);
}

// 2026-12-25T10:00:47+0100, as journalctl -o short-iso writes it.
bool ReadJournalIso(std::string_view text, StampFields& f)
{
    CStampCursor cursor(text);
    if (!ReadDashedDate(cursor, f) || !cursor.Char('T') || !cursor.ClockTime(f))
        return false;
    if (cursor.Peek() != '+' && cursor.Peek() != '-')
        return false;
    int hours = 0;
    int minutes = 0;
    const bool negative = cursor.Peek() == '-';
    if (!cursor.CharOf("+-") || !cursor.Digits(2, hours) || !cursor.Digits(2, minutes))
        return false;
    f.OffsetSeconds = (hours * 3600 + minutes * 60) * (negative ? -1 : 1);
    return hours < 24 && minutes < 60 && Finish(cursor, true, f);
}

// YYYY-MM-DD HH:MM:SS followed by separator and exactly three digits of milliseconds.
bool ReadDateTimeMillis(std::string_view text, char separator, StampFields& f)
{
    CStampCursor cursor(text);
    int millis = 0;
    if (!ReadDashedDate(cursor, f) || !cursor.Char(' ') || !cursor.ClockTime(f)
        || !cursor.Char(separator) || !cursor.Digits(3, millis))
        return false;
    f.Micros = millis * 1000;
    return Finish(cursor, false, f);
}

bool ReadCommaMillis(std::string_view text, StampFields& f)
{
    return ReadDateTimeMillis(text, ',', f);
}

bool ReadDotMillis(std::string_view text, StampFields& f)
{
    return ReadDateTimeMillis(text, '.', f);
}

// ISO 8601 / RFC 3339: the date, T or a space, the time with a fraction of any length, then Z, an
// offset, or nothing (local time).
bool ReadIso8601(std::string_view text, StampFields& f)
{
    CStampCursor cursor(text);
    if (!ReadDashedDate(cursor, f) || !cursor.CharOf("Tt ") || !cursor.ClockTime(f)
        || !cursor.OptionalFraction(f.Micros))
        return false;
    const bool zoneRead = cursor.Zone(f.OffsetSeconds);
    return Finish(cursor, zoneRead, f);
}

// [dd/Mmm/yyyy:HH:MM:SS +zzzz], the common log format of web servers.
bool ReadCommonLog(std::string_view text, StampFields& f)
{
    CStampCursor cursor(text);
    if (!cursor.Char('[') || !cursor.Digits(2, f.Day) || !cursor.Char('/')
        || !cursor.MonthName(f.Month) || !cursor.Char('/') || !cursor.Digits(4, f.Year)
        || !cursor.Char(':') || !cursor.ClockTime(f) || !cursor.Char(' ')
        || !cursor.Zone(f.OffsetSeconds) || !cursor.Char(']'))
        return false;
    return Finish(cursor, true, f);
}

// yyyy/mm/dd HH:MM:SS with an optional fraction.
bool ReadSlashedDate(std::string_view text, StampFields& f)
{
    CStampCursor cursor(text);
    if (!cursor.Digits(4, f.Year) || !cursor.Char('/') || !cursor.Digits(2, f.Month)
        || !cursor.Char('/') || !cursor.Digits(2, f.Day) || !cursor.Char(' ')
        || !cursor.ClockTime(f) || !cursor.OptionalFraction(f.Micros))
        return false;
    return Finish(cursor, false, f);
}

bool ReadEpoch(std::string_view text, std::size_t digits, std::int64_t unitsPerSecond,
    bool allowFraction, StampFields& f)
{
    CStampCursor cursor(text);
    std::int64_t count = 0;
    if (!cursor.Digits(digits, count))
        return false;
    if (count < EPOCH_SECONDS_FIRST * unitsPerSecond || count >= EPOCH_SECONDS_END * unitsPerSecond)
        return false;
    std::int32_t micros = 0;
    if (allowFraction && !cursor.OptionalFraction(micros))
        return false;
    if (!cursor.EndsHere(false))
        return false;
    f.IsEpoch = true;
    f.EpochMicros = count * (MICROS_PER_SECOND / unitsPerSecond) + micros;
    f.HasOffset = true;
    f.Length = cursor.Position();
    return true;
}

bool ReadEpochSeconds(std::string_view text, StampFields& f)
{
    return ReadEpoch(text, 10, 1, true, f);
}

bool ReadEpochMillis(std::string_view text, StampFields& f)
{
    return ReadEpoch(text, 13, 1000, false, f);
}

constexpr std::array<TimeFormat, 10> FORMATS { {
    { "journal short-precise", false, ReadJournalPrecise },
    { "syslog", false, ReadSyslog },
    { "journal short-iso", false, ReadJournalIso },
    { "YYYY-MM-DD HH:MM:SS,mmm", false, ReadCommaMillis },
    { "YYYY-MM-DD HH:MM:SS.mmm", false, ReadDotMillis },
    { "ISO 8601", false, ReadIso8601 },
    { "common log format", false, ReadCommonLog },
    { "YYYY/MM/DD HH:MM:SS", false, ReadSlashedDate },
    { "epoch seconds", true, ReadEpochSeconds },
    { "epoch milliseconds", true, ReadEpochMillis },
} };

} // namespace

std::span<const TimeFormat> TimeFormats()
{
    return FORMATS;
}

const TimeFormat* FindTimeFormat(std::string_view name)
{
    for (const TimeFormat& format : FORMATS) {
        if (format.Name == name)
            return &format;
    }
    return nullptr;
}

std::int64_t DaysSinceEpoch(int year, int month, int day)
{
    using namespace std::chrono;
    const sys_days date = year_month_day { std::chrono::year { year },
        std::chrono::month { static_cast<unsigned>(month) },
        std::chrono::day { static_cast<unsigned>(day) } };
    return date.time_since_epoch().count();
}

std::int64_t WallSecondsAsUtc(const StampFields& f)
{
    return DaysSinceEpoch(f.Year, f.Month, f.Day) * 86'400 + f.Hour * 3600 + f.Minute * 60
        + f.Second;
}
