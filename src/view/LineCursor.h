#pragma once

#include <cstdint>

class CRowMap;
class CTextStore;

// The current line of a pane: the line the user last went to (by its number, a tag, a find or
// a click), which the pane draws on a band so that it is seen even where it was on screen
// already; and the whole lines that Shift with the arrow keys, Page Up/Down, Home and End
// select from it. Lines are counted from the start of the log (DroppedLines + index), so that
// dropping old text moves neither. The store is not owned and must outlive this.
class CLineCursor
{
public:
    explicit CLineCursor(CTextStore& store);

    // Makes the store's line the current one; the next extension starts from it.
    void Set(std::int32_t line);
    // The current line as a log line; -1: none.
    std::int64_t LogLine() const { return m_line; }
    // The current line's index in the store; -1 when there is none or it was dropped.
    std::int32_t Line() const;
    // Moves the current line by delta rows of the map (clamped to its rows) and selects the
    // whole lines, line breaks included, from where the extension began through it. Without a
    // current line it starts from the line `from`. The new current line, -1 without rows.
    std::int32_t Extend(const CRowMap& rows, std::int64_t delta, std::int32_t from);

private:
    // Whether the store's selection is still the one the last extension made.
    bool StillExtending() const;
    void SelectLines(std::int32_t first, std::int32_t last);

    CTextStore& m_store;
    std::int64_t m_line = -1;
    // Where the extension began; -1: none since the current line was set.
    std::int64_t m_anchor = -1;
    // What the last extension selected, its start counted from the start of the log.
    std::int64_t m_setStart = -1;
    std::int32_t m_setExtent = -1;
};
