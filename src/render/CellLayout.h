#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

class CTextStore;

// How the cells of a line are measured: a cell is CharWidth wide (two for a wide character,
// none for a combining mark), and a tab reaches the next tab stop. Stops are counted from the
// tab origin, where a line's first cell lies at TextX; past the last stop they go on
// TabSpacing apart. The stops are not owned and must outlive the metrics.
struct SCellMetrics
{
    std::int64_t CharWidth = 0;
    std::int64_t TextX = 0;
    const std::int32_t* TabStops = nullptr;
    std::int32_t TabStopCount = 0;
    std::int64_t TabSpacing = 0;

    bool operator==(const SCellMetrics& other) const
    {
        return CharWidth == other.CharWidth && TextX == other.TextX
            && TabSpacing == other.TabSpacing && TabStopCount == other.TabStopCount;
    }
};

// One laid-out cell of a line: its bytes, what it shows and where, in pixels from the line's
// first cell.
struct SLaidCell
{
    std::int32_t Byte;
    std::int32_t Bytes;
    char32_t Glyph;
    std::int64_t X;
    std::int64_t Width;
};

// Where a walk over a line stands: a byte that starts a cell and that cell's x.
struct SCellPos
{
    std::int32_t Byte = 0;
    std::int64_t X = 0;
};

// The character under a point of a line: its first and last byte (a combining mark belongs to
// the character before it). Past the end of the text, First is the line's visible length and
// Last one less.
struct SCharHit
{
    std::int32_t First = 0;
    std::int32_t Last = -1;
    bool PastEnd = false;
};

// How many bytes of a line show on screen. In a log whose terminator is LF, a CR just before
// the LF is part of the line break: it is not drawn, selected or copied.
std::int32_t VisibleLength(const CTextStore& store, std::int32_t line);

// Walks the cells of one line of text (not owned), from its start or from a known position.
class CCellCursor
{
public:
    CCellCursor(const SCellMetrics& metrics, const unsigned char* text, std::int32_t length,
        SCellPos from = {});

    bool AtEnd() const { return m_pos.Byte >= m_length; }
    const SCellPos& Pos() const { return m_pos; }
    // The cell at the cursor; only while not at the end.
    SLaidCell Cell() const;
    void Advance();
    // Steps over cell, which must be the cell at the cursor.
    void Advance(const SLaidCell& cell)
    {
        m_pos.Byte += cell.Bytes;
        m_pos.X += cell.Width;
    }
    // Steps over the plain ASCII of the next bytes, at most count of them.
    void SkipPlain(std::int32_t count);
    // Steps over every cell that ends at or before x, plain ASCII at the speed of a scan.
    void SkipTo(std::int64_t x);

private:
    std::int64_t WidthOf(char32_t glyph, std::int64_t x) const;

    const SCellMetrics& m_metrics;
    const unsigned char* m_text;
    std::int32_t m_length;
    SCellPos m_pos;
};

// The x of the cell that holds byte (the end of the text for a byte at or past it).
std::int64_t XOfByte(
    const SCellMetrics& metrics, const unsigned char* text, std::int32_t length, std::int32_t byte);
// The character whose cells cover x; left of the text the first one.
SCharHit CharAtX(
    const SCellMetrics& metrics, const unsigned char* text, std::int32_t length, std::int64_t x);

// The width in pixels of a store's widest line, as its cells lay it out (tabs and wide
// characters included), kept up to date as the store grows: only new lines and the last one
// are measured, and only those whose bytes could make them wider than the widest so far.
// Everything is measured again when the metrics change, the widest line is dropped or the
// store's end goes back (the log started over).
class CWidestLine
{
public:
    std::int64_t Measure(const CTextStore& store, const SCellMetrics& metrics);

private:
    SCellMetrics m_metrics;
    std::int64_t m_seenEnd = 0;
    std::int64_t m_seenDroppedLines = 0;
    std::int32_t m_measuredLines = 0;
    std::int64_t m_widest = 0;
    // The widest line's number counted from the log's first line, dropped ones included.
    std::int64_t m_widestLine = 0;
};

// A few known cell positions in each long line, so that a paint of a line scrolled far to the
// right starts near what it shows instead of walking the line from its start. Kept per line
// index; an entry is used only while its line has the same place, length and metrics, and the
// same bytes where they were taken (its first bytes and those before each position up to the
// one used). All are dropped when the store's end goes back (the log started over); whoever
// makes a store start over without that showing clears them.
class CCellCheckpoints
{
public:
    // Lines shorter than this are walked from their start.
    static constexpr std::int32_t MIN_LINE = 4096;
    static constexpr std::int32_t SPACING = 1024;

    // The last known position of the line at or before x (the line's start when none).
    SCellPos Before(const CTextStore& store, std::int32_t line, std::int32_t length,
        const SCellMetrics& metrics, std::int64_t x);
    void Clear()
    {
        m_lines.clear();
        m_seenEnd = 0;
    }

private:
    static constexpr std::size_t MAX_LINES = 512;
    static constexpr std::int32_t SAMPLE = 16;

    struct SEntry
    {
        std::int64_t Start = 0;
        std::int32_t Length = 0;
        SCellMetrics Metrics;
        unsigned char Head[SAMPLE] = {};
        std::vector<SCellPos> Positions;
        // The eight bytes before each position, as they were when it was taken.
        std::vector<std::uint64_t> Samples;
    };

    static bool Matches(const SEntry& entry, const unsigned char* text, std::int64_t start,
        std::int32_t length, const SCellMetrics& metrics);
    static void Build(SEntry& entry, const unsigned char* text, const SCellMetrics& metrics);

    std::unordered_map<std::int32_t, SEntry> m_lines;
    std::int64_t m_seenEnd = 0;
};
