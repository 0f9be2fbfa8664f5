/*
 * Gives the text and the width in characters of the gutter's time column. TextOf writes either the
 * line's own time or its distance from the line before or the chosen time, and a line without the
 * times needed gets empty text. Chars follows the same settings.
 */
#include "logwindow/TimeColumn.h"

#include "logwindow/LogTimes.h"
#include "textstore/TextStore.h"
#include "time/TimeText.h"

#include <algorithm>

namespace {

// "2026-12-25 10:30:15.123Z"
constexpr int WALL_CHARS = 24;
// "+10 m 12 s", "-23 h 59 m"
constexpr int DELTA_CHARS = 10;
// A stamp longer than this is cut, so that the column leaves room for the text.
constexpr int MOST_WRITTEN_CHARS = 36;

} // namespace

CTimeColumn::CTimeColumn(CLogTimes& times)
    : m_times(times)
{
}

int CTimeColumn::Chars() const
{
    if (m_shown != TimeShown::OfTheLine)
        return DELTA_CHARS;
    // Starts at 23, the wall time without its Z, and grows with the longest stamp TimeOfTheLine
    // has met.
    if (m_writing == ColumnTimes::AsWritten && m_times.Layout())
        return std::max(m_writtenChars, WALL_CHARS - 1);
    return WALL_CHARS;
}

std::string CTimeColumn::TextOf(const CTextStore& store, std::int32_t line)
{
    if (m_shown == TimeShown::OfTheLine)
        return TimeOfTheLine(store, line);
    const std::optional<TimeMicros> time = m_times.TimeOfLine(line);
    // The first line held has no line before it, so its difference stays empty.
    const std::optional<TimeMicros> from = m_shown == TimeShown::SinceTheChosenLine
        ? m_chosen
        : (line > 0 ? m_times.TimeOfLine(line - 1) : std::nullopt);
    if (!time || !from)
        return {};
    return DeltaText(*time - *from);
}

std::string CTimeColumn::TimeOfTheLine(const CTextStore& store, std::int32_t line)
{
    if (m_writing == ColumnTimes::AsWritten && m_times.Layout()) {
        std::string_view written = StampText(*m_times.Layout(), store.LineText(line));
        written = written.substr(0, MOST_WRITTEN_CHARS);
        m_writtenChars = std::max(m_writtenChars, static_cast<int>(written.size()));
        return std::string(written);
    }
    const std::optional<TimeMicros> time = m_times.TimeOfLine(line);
    if (!time)
        return {};
    // Also reached for AsWritten while no layout is known, and then writes local time.
    return WallText(*time, m_writing == ColumnTimes::Utc ? WallClock::Utc : WallClock::Local);
}
