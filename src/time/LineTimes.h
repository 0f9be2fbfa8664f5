#pragma once

#include "time/StampReader.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

class CLineSource;

// The time of every line of a log: a line without a stamp takes the time of the nearest stamped
// line before it; the lines before the first stamp have none. Owns the reader and a cache of
// blocks of lines (which lines hold a stamp, the time carried into the block, its least and
// greatest stamp), filled as lines are asked for, so that after a block's first line any line
// costs one stamp read. The source is read, never changed, and must outlive this object; lines
// appended are seen by the next call, a line that changed in place after ForgetFrom.
class CLineTimes
{
public:
    CLineTimes(const CLineSource& lines, CStampReader reader);

    std::optional<TimeMicros> TimeOfLine(std::int64_t line);

    // The first line at or after time: in a log whose times run forwards, found by bisection;
    // once any block read shows a time going backwards (the bisection reads each block it
    // probes and the one before), by a scan for the line whose time is the nearest at or after,
    // the first one in file order among equals. A step backwards between blocks that nothing
    // has read is not seen: the line found is then at or after time, the one before it earlier.
    // Nothing when no line is at or after time.
    std::optional<std::int64_t> FirstLineAtOrAfter(TimeMicros time);

    // False once a block read shows a time earlier than the one before it.
    bool InOrder() const { return !m_outOfOrder; }

    // The cache forgets what it knows of this line and those after it (their text changed).
    void ForgetFrom(std::int64_t line);

private:
    static constexpr std::int64_t BLOCK_LINES = 256;
    static constexpr TimeMicros NO_TIME = std::numeric_limits<TimeMicros>::min();

    struct Block
    {
        std::int32_t LinesRead = -1; // -1: not read yet
        std::array<std::uint64_t, BLOCK_LINES / 64> Stamped {}; // one bit per line
        TimeMicros Least = NO_TIME; // of its stamps
        TimeMicros Greatest = NO_TIME;
        TimeMicros First = NO_TIME;
        TimeMicros Last = NO_TIME;
        bool CarriedInKnown = false;
        TimeMicros CarriedIn = NO_TIME; // the time in force before its first line
    };

    const Block& ReadBlock(std::int64_t index);
    TimeMicros CarriedInto(std::int64_t index);
    void NoteCarriedIn(std::int64_t index, TimeMicros carried);
    TimeMicros TimeInForce(std::int64_t line);
    std::optional<std::int64_t> Bisect(TimeMicros time);
    std::optional<std::int64_t> ScanNearest(TimeMicros time);
    void KeepUpWithSource();

    const CLineSource& m_lines;
    CStampReader m_reader;
    std::int64_t m_lineCount = 0; // the source's, when last looked at
    std::vector<Block> m_blocks;
    bool m_outOfOrder = false;
};
