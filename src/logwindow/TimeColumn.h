#pragma once

#include "render/GutterColumn.h"
#include "settings/ColumnTimes.h"
#include "time/StampReader.h"

#include <optional>

class CLogTimes;

// What the time column shows of each line.
enum class TimeShown
{
    OfTheLine, // its time, written as ColumnTimes says
    SinceTheLineBefore,
    SinceTheChosenLine,
};

// The time column of one log's gutter: each line's time as the log wrote it (empty on a line
// without a stamp of its own), in local time or in UTC (the time carried from the line
// before), or how long since the line before or the chosen one. The times are only pointed at
// and must outlive it.
class CTimeColumn final : public CGutterColumn
{
public:
    explicit CTimeColumn(CLogTimes& times);

    TimeShown Shown() const { return m_shown; }
    void SetShown(TimeShown shown) { m_shown = shown; }
    ColumnTimes Writing() const { return m_writing; }
    void SetWriting(ColumnTimes writing) { m_writing = writing; }
    // The time SinceTheChosenLine counts from; nothing: none was chosen, the column is empty.
    void SetChosenTime(std::optional<TimeMicros> time) { m_chosen = time; }

    int Chars() const override;
    std::string TextOf(const CTextStore& store, std::int32_t line) override;

private:
    std::string TimeOfTheLine(const CTextStore& store, std::int32_t line);

    CLogTimes& m_times;
    TimeShown m_shown = TimeShown::OfTheLine;
    ColumnTimes m_writing = ColumnTimes::AsWritten;
    std::optional<TimeMicros> m_chosen;
    // The widest stamp written so far, so that the column fits the log's own form.
    int m_writtenChars = 0;
};
