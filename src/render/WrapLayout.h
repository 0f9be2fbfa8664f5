#pragma once

#include "render/CellLayout.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class CTextStore;

// Appends to starts the first byte of every row after the first of a text wrapped at width
// pixels, continuing from a known row start `from` (0: the text's start, which is not
// appended). A row ends after the last space or tab that fits, else before the first cell that
// does not; a space or tab that does not fit ends its row where it stands. Every row holds at
// least one character, so a width below one cell still makes progress. Tab stops count from
// each row's first cell.
void WrapRows(const SCellMetrics& metrics, const unsigned char* text, std::int32_t length,
    std::int64_t width, std::int32_t from, std::vector<std::int32_t>& starts);

// The rows of a store's lines wrapped at a width: each line's row starts, worked out when first
// asked and kept until the line's text, the width or the cell metrics change. A line that only
// grew at its end is wrapped on from its last row. Keeps no pointer into the store.
class CWrapLayout
{
public:
    // The first byte of each row of the line, in order; at least one row (byte 0), also for an
    // empty line. The reference lasts until the next call.
    const std::vector<std::int32_t>& RowStarts(const CTextStore& store, std::int32_t line,
        const SCellMetrics& metrics, std::int64_t width);
    // The index of the row of line that holds byte (the last row for a byte past the end).
    std::int32_t RowOfByte(const CTextStore& store, std::int32_t line, const SCellMetrics& metrics,
        std::int64_t width, std::int32_t byte);
    void Clear()
    {
        m_lines.clear();
        m_seenEnd = 0;
    }

private:
    static constexpr std::size_t MAX_LINES = 2048;

    struct SEntry
    {
        std::int64_t Offset = -1; // in the file's bytes: the line's identity
        std::int32_t Length = -1;
        std::int64_t Width = 0;
        SCellMetrics Metrics;
        std::vector<std::int32_t> Starts;
    };

    std::unordered_map<std::int64_t, SEntry> m_lines; // by the file's own line index
    std::int64_t m_seenEnd = 0;
};
