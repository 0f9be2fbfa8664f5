/*
 * Answers which time holds at a line and which line first reaches a time, from a cache of 256-line
 * blocks filled on demand. Each lookup first fits the cache to the source's line count; ReadBlock
 * then collects a block's stamps and CarriedInto finds the time flowing in from earlier blocks.
 * Both can set m_outOfOrder, which decides between bisection and a scan and is cleared only when
 * the block count shrinks. The cache keeps which lines are stamped, not each line's time, so a
 * lookup reads the stamp again.
 */
#include "time/LineTimes.h"

#include "time/LineSource.h"

#include <algorithm>
#include <bit>
#include <utility>

CLineTimes::CLineTimes(const CLineSource& lines, CStampReader reader)
    : m_lines(lines)
    , m_reader(std::move(reader))
{
}

std::optional<TimeMicros> CLineTimes::TimeOfLine(std::int64_t line)
{
    KeepUpWithSource();
    if (line < 0 || line >= m_lineCount)
        return std::nullopt;
    const TimeMicros time = TimeInForce(line);
    if (time == NO_TIME)
        return std::nullopt;
    return time;
}

std::optional<std::int64_t> CLineTimes::FirstLineAtOrAfter(TimeMicros time)
{
    KeepUpWithSource();
    if (!m_outOfOrder) {
        const std::optional<std::int64_t> found = Bisect(time);
        // The bisection may have read the first block that shows the log out of order.
        if (!m_outOfOrder)
            return found;
    }
    return ScanNearest(time);
}

void CLineTimes::ForgetFrom(std::int64_t line)
{
    const auto first = static_cast<std::size_t>(std::max<std::int64_t>(line, 0) / BLOCK_LINES);
    for (std::size_t i = first; i < m_blocks.size(); ++i)
        m_blocks[i] = Block {};
}

void CLineTimes::KeepUpWithSource()
{
    m_lineCount = m_lines.LineCount();
    const auto blocks = static_cast<std::size_t>((m_lineCount + BLOCK_LINES - 1) / BLOCK_LINES);
    // Fewer lines than before: the source started again, and nothing known holds.
    if (blocks < m_blocks.size()) {
        m_blocks.clear();
        m_outOfOrder = false;
    }
    // Kept blocks hold their contents and new ones start unread. This may move the blocks, so it
    // must run before a lookup takes a reference into them.
    m_blocks.resize(blocks);
}

const CLineTimes::Block& CLineTimes::ReadBlock(std::int64_t index)
{
    Block& block = m_blocks[static_cast<std::size_t>(index)];
    const std::int64_t first = index * BLOCK_LINES;
    // The last block may be short: 600 lines make three blocks, the third with 88 lines. A
    // different count, or the -1 of an unread block, causes a read.
    const auto lines = static_cast<std::int32_t>(std::min(BLOCK_LINES, m_lineCount - first));
    if (block.LinesRead == lines)
        return block;

    // Lines appended to the last block: the lines before are read again with them, and the time
    // carried in stays, as nothing before the block changed.
    const Block carried = block;
    block = Block {};
    block.CarriedInKnown = carried.CarriedInKnown;
    block.CarriedIn = carried.CarriedIn;
    for (std::int32_t i = 0; i < lines; ++i) {
        const std::optional<TimeMicros> time = m_reader.TimeOf(m_lines.Line(first + i));
        if (!time)
            continue;
        block.Stamped[static_cast<std::size_t>(i / 64)] |= std::uint64_t { 1 } << (i % 64);
        if (block.First == NO_TIME)
            block.First = *time;
        else if (*time < block.Last)
            m_outOfOrder = true;
        block.Last = *time;
        // NO_TIME is the smallest value, so Least needs its own test, while max replaces it in
        // Greatest unaided.
        block.Least = block.Least == NO_TIME ? *time : std::min(block.Least, *time);
        block.Greatest = std::max(block.Greatest, *time);
    }
    // Must be set before NoteCarriedIn, which compares the first stamp with the carried time only
    // in a block already read.
    block.LinesRead = lines;
    if (block.CarriedInKnown)
        NoteCarriedIn(index, block.CarriedIn);
    return block;
}

TimeMicros CLineTimes::CarriedInto(std::int64_t index)
{
    Block& wanted = m_blocks[static_cast<std::size_t>(index)];
    if (wanted.CarriedInKnown)
        return wanted.CarriedIn;
    // Back through the blocks until one holds a stamp or already knows what it carries in.
    TimeMicros carried = NO_TIME;
    std::int64_t from = index - 1;
    for (; from >= 0; --from) {
        const Block& before = ReadBlock(from);
        if (before.Last != NO_TIME) {
            carried = before.Last;
            break;
        }
        if (before.CarriedInKnown) {
            carried = before.CarriedIn;
            break;
        }
    }
    // The blocks walked over note the answer too, so a later call for one of them returns at once.
    // When nothing was found, from is -1 and they note NO_TIME.
    for (std::int64_t i = from + 1; i <= index; ++i)
        NoteCarriedIn(i, carried);
    return carried;
}

void CLineTimes::NoteCarriedIn(std::int64_t index, TimeMicros carried)
{
    Block& block = m_blocks[static_cast<std::size_t>(index)];
    block.CarriedInKnown = true;
    block.CarriedIn = carried;
    if (block.LinesRead >= 0 && carried != NO_TIME && block.First != NO_TIME
        && block.First < carried)
        m_outOfOrder = true;
}

TimeMicros CLineTimes::TimeInForce(std::int64_t line)
{
    const std::int64_t index = line / BLOCK_LINES;
    const Block& block = ReadBlock(index);
    const auto offset = static_cast<std::size_t>(line % BLOCK_LINES);
    for (std::size_t word = offset / 64 + 1; word-- > 0;) {
        std::uint64_t bits = block.Stamped[word];
        // Keeps the bits up to and including the line's own: bit 5 gives the mask 63, and at bit
        // 63 the shift runs out to 0, so subtracting 1 sets all 64.
        if (word == offset / 64)
            bits &= (std::uint64_t { 2 } << (offset % 64)) - 1;
        while (bits != 0) {
            const auto bit = static_cast<std::size_t>(63 - std::countl_zero(bits));
            const std::int64_t stamped
                = index * BLOCK_LINES + static_cast<std::int64_t>(word * 64 + bit);
            if (const std::optional<TimeMicros> time = m_reader.TimeOf(m_lines.Line(stamped)))
                return *time;
            bits &= ~(std::uint64_t { 1 } << bit);
        }
    }
    return CarriedInto(index);
}

std::optional<std::int64_t> CLineTimes::Bisect(TimeMicros time)
{
    std::int64_t low = 0;
    std::int64_t high = m_lineCount;
    while (low < high) {
        const std::int64_t middle = low + (high - low) / 2;
        // Reading what each probed block carries in compares it with the block before, which
        // is where a log that is not in order most often shows it.
        CarriedInto(middle / BLOCK_LINES);
        const TimeMicros atMiddle = TimeInForce(middle);
        // Lines before the first stamp count as too early. An unstamped line shares the time of
        // the one before it, so in an ordered log the search ends on a stamped line.
        if (atMiddle != NO_TIME && atMiddle >= time)
            high = middle;
        else
            low = middle + 1;
    }
    if (high == m_lineCount)
        return std::nullopt;
    return high;
}

std::optional<std::int64_t> CLineTimes::ScanNearest(TimeMicros time)
{
    std::optional<std::int64_t> best;
    TimeMicros bestTime = NO_TIME;
    for (std::int64_t index = 0; index < static_cast<std::int64_t>(m_blocks.size()); ++index) {
        const Block& block = ReadBlock(index);
        // A block matters only if it reaches time and holds a stamp earlier than the best so far.
        // With 105 found, a block whose Least is 105 is passed over, which keeps the first line
        // among equals.
        if (block.Greatest == NO_TIME || block.Greatest < time || (best && block.Least >= bestTime))
            continue;
        for (std::int32_t i = 0; i < block.LinesRead; ++i) {
            if ((block.Stamped[static_cast<std::size_t>(i / 64)] >> (i % 64) & 1) == 0)
                continue;
            const std::int64_t line = index * BLOCK_LINES + i;
            const std::optional<TimeMicros> stamp = m_reader.TimeOf(m_lines.Line(line));
            if (stamp && *stamp >= time && (!best || *stamp < bestTime)) {
                best = line;
                bestTime = *stamp;
            }
        }
    }
    return best;
}
