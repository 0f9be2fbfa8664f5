/*
 * Maps between the bytes of a line and horizontal positions, and keeps two caches that spare long
 * walks. CCellCursor steps through a line cell by cell, with a fast path for plain ASCII, and the
 * other functions and classes that need positions build on it. A tab's width depends on where it
 * starts, so a position comes from a walk from the line's start or from a checkpoint left by an
 * earlier walk.
 */
#include "render/CellLayout.h"

#include "render/Utf8Cells.h"
#include "textstore/TextStore.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

std::int64_t NextTabStop(const SCellMetrics& metrics, std::int64_t position)
{
    const std::int32_t* stops = metrics.TabStops;
    const std::int32_t* end = stops + metrics.TabStopCount;
    // The first stop strictly beyond position, so a tab that starts on a stop goes to the next
    // one; needs ascending stops.
    const std::int32_t* next = std::upper_bound(stops, end, position);
    if (next != end)
        return *next;
    // Past the last stop the stops go on at the same spacing.
    const std::int64_t spacing = std::max<std::int64_t>(1, metrics.TabSpacing);
    const std::int64_t lastStop = stops == end ? 0 : *(end - 1);
    // True only for a negative position with no stops: the division below truncates toward zero
    // and would send -5 to 50 at a spacing of 50, past the stop at 0.
    if (position < lastStop)
        return lastStop;
    return lastStop + ((position - lastStop) / spacing + 1) * spacing;
}

std::uint64_t SampleBefore(const unsigned char* text, std::int32_t byte)
{
    std::uint64_t sample = 0;
    if (byte >= 8)
        std::memcpy(&sample, text + byte - 8, sizeof sample);
    return sample;
}

} // namespace

std::int32_t VisibleLength(const CTextStore& store, std::int32_t line)
{
    const std::int32_t length = store.LineLength(line);
    const textstore::Terminator& term = store.LineTerminator();
    const bool lfLog = term.Length == 1 && term.Bytes[0] == '\n';
    if (!lfLog || length < 1)
        return length;
    const std::string_view text = store.LineText(line);
    const std::string_view after = store.TextRange(store.LineStart(line) + length, 1);
    // The '\r' is hidden only when a line feed follows, so an open last line that ends in one
    // still counts it.
    return text.back() == '\r' && after == "\n" ? length - 1 : length;
}

CCellCursor::CCellCursor(
    const SCellMetrics& metrics, const unsigned char* text, std::int32_t length, SCellPos from)
    : m_metrics(metrics)
    , m_text(text)
    , m_length(length)
    , m_pos(from)
{
}

SLaidCell CCellCursor::Cell() const
{
    const SCell cell = DecodeCell(m_text + m_pos.Byte, m_length - m_pos.Byte);
    return { m_pos.Byte, cell.Bytes, cell.Glyph, m_pos.X, WidthOf(cell.Glyph, m_pos.X) };
}

void CCellCursor::Advance()
{
    Advance(Cell());
}

void CCellCursor::SkipPlain(std::int32_t count)
{
    const std::int32_t plain
        = PlainAsciiPrefix(m_text + m_pos.Byte, std::min(count, m_length - m_pos.Byte));
    m_pos.Byte += plain;
    m_pos.X += plain * m_metrics.CharWidth;
}

void CCellCursor::SkipTo(std::int64_t x)
{
    const std::int64_t charWidth = m_metrics.CharWidth;
    while (!AtEnd()) {
        // Rounded down so that the plain run cannot pass x: at a CharWidth of 10, x 35 allows 3
        // cells, to 30, and the cell from 30 to 40 ends the walk. A CharWidth of 0 must not be
        // divided by.
        const std::int64_t room = charWidth > 0 ? (x - m_pos.X) / charWidth : 0;
        if (room > 0) {
            SkipPlain(static_cast<std::int32_t>(std::min<std::int64_t>(room, m_length)));
            if (AtEnd())
                break;
        }
        const SLaidCell cell = Cell();
        // A cell that ends at x is passed, so an x on a border belongs to the cell on its right.
        if (cell.X + cell.Width > x)
            break;
        Advance(cell);
    }
}

std::int64_t CCellCursor::WidthOf(char32_t glyph, std::int64_t x) const
{
    if (glyph == CELL_TAB) {
        const std::int64_t position = m_metrics.TextX + x;
        return NextTabStop(m_metrics, position) - position;
    }
    return CellsOf(glyph) * m_metrics.CharWidth;
}

std::int64_t XOfByte(
    const SCellMetrics& metrics, const unsigned char* text, std::int32_t length, std::int32_t byte)
{
    CCellCursor cursor(metrics, text, length);
    while (!cursor.AtEnd()) {
        cursor.SkipPlain(byte - cursor.Pos().Byte);
        if (cursor.AtEnd() || cursor.Pos().Byte >= byte)
            break;
        const SLaidCell cell = cursor.Cell();
        // A byte inside a character gives that character's left edge; a byte at or past length
        // gives the whole line's width.
        if (cell.Byte + cell.Bytes > byte)
            break;
        cursor.Advance();
    }
    return cursor.Pos().X;
}

SCharHit CharAtX(
    const SCellMetrics& metrics, const unsigned char* text, std::int32_t length, std::int64_t x)
{
    CCellCursor cursor(metrics, text, length);
    cursor.SkipTo(std::max<std::int64_t>(x, 0));
    if (cursor.AtEnd())
        return { length, length - 1, true };
    SCharHit hit;
    hit.First = cursor.Pos().Byte;
    cursor.Advance();
    // Cells of no width belong to the character before them: a one-byte letter at byte 0 with a
    // two-byte mark gives First 0 and Last 2.
    while (!cursor.AtEnd() && cursor.Cell().Width == 0)
        cursor.Advance();
    hit.Last = cursor.Pos().Byte - 1;
    return hit;
}

std::int64_t CWidestLine::Measure(const CTextStore& store, const SCellMetrics& metrics)
{
    const std::int64_t end = store.DroppedBytes + store.TextSize();
    if (!(metrics == m_metrics) || end < m_seenEnd || store.DroppedLines < m_seenDroppedLines) {
        m_metrics = metrics;
        m_measuredLines = 0;
        m_widest = 0;
        m_seenDroppedLines = store.DroppedLines;
    }
    m_seenEnd = end;
    // Lines dropped from the front shift the ones measured; only when the widest went with
    // them must the rest be measured again.
    const std::int64_t dropped = store.DroppedLines - m_seenDroppedLines;
    m_seenDroppedLines = store.DroppedLines;
    if (m_widestLine < store.DroppedLines) {
        m_measuredLines = 0;
        m_widest = 0;
    } else {
        // This counts from the store's present first line: 100 measured and 30 dropped since leave
        // 70. m_widestLine includes the dropped lines and needs no shift.
        m_measuredLines
            = static_cast<std::int32_t>(std::max<std::int64_t>(0, m_measuredLines - dropped));
    }
    m_measuredLines = std::min(m_measuredLines, store.LineCount);
    // No byte takes more than a tab's stop spacing, and without tabs none more than a cell
    // (a wide character has more bytes than cells), so a line whose bytes cannot reach past
    // the widest so far needs no walk.
    std::int64_t mostPerByte = std::max(metrics.CharWidth, metrics.TabSpacing);
    // Uneven stops can lie further apart than TabSpacing: stops at 40 and 140 let one tab take
    // 100.
    for (std::int32_t i = 0; i < metrics.TabStopCount; ++i) {
        const std::int64_t before = i == 0 ? 0 : metrics.TabStops[i - 1];
        mostPerByte = std::max(mostPerByte, metrics.TabStops[i] - before);
    }
    // The line that was last at the end may have grown since.
    for (std::int32_t line = std::max(0, m_measuredLines - 1); line < store.LineCount; ++line) {
        const std::int32_t length = VisibleLength(store, line);
        if (length * mostPerByte <= m_widest)
            continue;
        const auto* text = reinterpret_cast<const unsigned char*>(store.LineText(line).data());
        // With a widest of 4000, a CharWidth of 10 and a mostPerByte of 80, a 300-byte line could
        // reach 24000, but without a tab no more than 3000, so it is skipped here.
        if (length * metrics.CharWidth <= m_widest
            && std::memchr(text, '\t', static_cast<std::size_t>(length)) == nullptr)
            continue;
        const std::int64_t width = XOfByte(metrics, text, length, length);
        if (width > m_widest) {
            m_widest = width;
            m_widestLine = store.DroppedLines + line;
        }
    }
    m_measuredLines = store.LineCount;
    return m_widest;
}

SCellPos CCellCheckpoints::Before(const CTextStore& store, std::int32_t line, std::int32_t length,
    const SCellMetrics& metrics, std::int64_t x)
{
    // A log only grows at its end; one whose end went back started over.
    const std::int64_t end = store.DroppedBytes + store.TextSize();
    if (end < m_seenEnd)
        m_lines.clear();
    m_seenEnd = end;
    if (length < MIN_LINE)
        return {};
    const auto* text = reinterpret_cast<const unsigned char*>(store.LineText(line).data());
    const std::int64_t start = store.DroppedBytes + store.LineStart(line);

    auto found = m_lines.find(line);
    if (found == m_lines.end()) {
        if (m_lines.size() >= MAX_LINES)
            m_lines.clear();
        found = m_lines.emplace(line, SEntry {}).first;
    }
    SEntry& entry = found->second;
    bool built = false;
    if (!Matches(entry, text, start, length, metrics)) {
        // Length must be set before Build, which walks that many bytes. The head copy reads SAMPLE
        // bytes, so MIN_LINE must not be below SAMPLE.
        entry.Start = start;
        entry.Length = length;
        entry.Metrics = metrics;
        std::memcpy(entry.Head, text, SAMPLE);
        Build(entry, text, metrics);
        built = true;
    }
    for (;;) {
        // Finds the last checkpoint at or before x: with X values 0, 2000 and 4000, x 3000 gives
        // 2000. A negative x has none and gets the line's start.
        const auto after = std::upper_bound(entry.Positions.begin(), entry.Positions.end(), x,
            [](std::int64_t value, const SCellPos& pos) { return value < pos.X; });
        if (after == entry.Positions.begin())
            return {};
        const auto index = static_cast<std::size_t>(after - entry.Positions.begin()) - 1;
        // Samples are compared up to the checkpoint to be returned, from 1 as the line's start has
        // none. After a rebuild the search runs again on the new positions, and built ends the
        // loop.
        bool same = true;
        for (std::size_t i = 1; same && i <= index; ++i)
            same = SampleBefore(text, entry.Positions[i].Byte) == entry.Samples[i];
        if (built || same)
            return entry.Positions[index];
        // Other bytes under the same place and length: the log started over.
        Build(entry, text, metrics);
        built = true;
    }
}

bool CCellCheckpoints::Matches(const SEntry& entry, const unsigned char* text, std::int64_t start,
    std::int32_t length, const SCellMetrics& metrics)
{
    return !entry.Positions.empty() && entry.Start == start && entry.Length == length
        && entry.Metrics == metrics && std::memcmp(entry.Head, text, SAMPLE) == 0;
}

void CCellCheckpoints::Build(SEntry& entry, const unsigned char* text, const SCellMetrics& metrics)
{
    // Positions and Samples grow in step, so an index names the same checkpoint in both.
    entry.Positions.assign(1, SCellPos {});
    entry.Samples.assign(1, 0);
    CCellCursor cursor(metrics, text, entry.Length);
    std::int32_t next = SPACING;
    while (!cursor.AtEnd()) {
        const std::int32_t byte = cursor.Pos().Byte;
        if (byte < next) {
            cursor.SkipPlain(next - byte);
            if (cursor.AtEnd() || cursor.Pos().Byte >= next)
                continue;
            cursor.Advance();
            continue;
        }
        // A position in front of a combining mark would part the mark from its character.
        if (cursor.Cell().Width > 0) {
            entry.Positions.push_back(cursor.Pos());
            entry.Samples.push_back(SampleBefore(text, byte));
            // Counted from where the checkpoint landed: with next at 500 and a three-byte
            // character at 499, it lands at 502, and the following one comes no earlier than 502 +
            // SPACING.
            next = byte + SPACING;
        }
        cursor.Advance();
    }
}
