/*
 * Looks up whether any map shows a line, through the map's own virtual questions, and answers
 * those questions for the plain case where row number and line number are equal.
 */
#include "render/RowMap.h"

#include "textstore/TextStore.h"

#include <algorithm>

bool CRowMap::ShowsLine(const CTextStore& store, std::int32_t line) const
{
    const std::int32_t row = RowAtOrAfter(store, line);
    // RowAtOrAfter gives RowCount when no row is left, so the bound is tested before LineOfRow,
    // which takes existing rows only.
    return row < RowCount(store) && LineOfRow(store, row) == line;
}

std::int32_t CAllLinesMap::RowCount(const CTextStore& store) const
{
    return std::max(store.LineCount, 0);
}

std::int32_t CAllLinesMap::LineOfRow(const CTextStore&, std::int32_t row) const
{
    return row;
}

std::int32_t CAllLinesMap::RowAtOrAfter(const CTextStore& store, std::int32_t line) const
{
    return std::clamp(line, 0, RowCount(store));
}

std::int64_t CAllLinesMap::DroppedRows(const CTextStore& store) const
{
    return store.DroppedLines;
}

const CRowMap& AllLinesMap()
{
    static const CAllLinesMap map;
    return map;
}
