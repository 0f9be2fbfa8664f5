#pragma once

#include "time/LineSource.h"
#include "time/StampReader.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Sets the process's time zone for one test and puts the one before back afterwards.
class CScopedTimeZone
{
public:
    explicit CScopedTimeZone(const char* zone)
    {
        if (const char* before = std::getenv("TZ"))
            m_before = before;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~CScopedTimeZone()
    {
        if (m_before)
            setenv("TZ", m_before->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    CScopedTimeZone(const CScopedTimeZone&) = delete;
    CScopedTimeZone& operator=(const CScopedTimeZone&) = delete;

private:
    std::optional<std::string> m_before;
};

// "YYYY-MM-DD HH:MM:SS" read as UTC by the C library, plus micros: the times tests expect.
inline TimeMicros Utc(const char* text, std::int64_t micros = 0)
{
    std::tm fields {};
    strptime(text, "%Y-%m-%d %H:%M:%S", &fields);
    return static_cast<TimeMicros>(timegm(&fields)) * 1'000'000 + micros;
}

// Lines a test owns and may append to, as a growing log would.
class CTestLines final : public CLineSource
{
public:
    explicit CTestLines(std::vector<std::string> lines = {})
        : m_lines(std::move(lines))
    {
    }

    std::int64_t LineCount() const override { return static_cast<std::int64_t>(m_lines.size()); }
    std::string_view Line(std::int64_t index) const override
    {
        return m_lines[static_cast<std::size_t>(index)];
    }

    std::vector<std::string>& Lines() { return m_lines; }

private:
    std::vector<std::string> m_lines;
};
