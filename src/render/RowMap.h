#pragma once

#include <cstdint>

class CTextStore;

// Which line of a store each row of a view shows. The renderer paints rows, and the view
// scrolls, hit-tests, selects and brings lines into view through the same map, so none of them
// assumes that row i is line i. A map is told the store on each question and keeps no pointer
// into it.
class CRowMap
{
public:
    virtual ~CRowMap() = default;

    virtual std::int32_t RowCount(const CTextStore& store) const = 0;
    // The line of the store shown on a row, 0 <= row < RowCount.
    virtual std::int32_t LineOfRow(const CTextStore& store, std::int32_t row) const = 0;
    // The first row that shows line or a line after it; RowCount when there is none.
    virtual std::int32_t RowAtOrAfter(const CTextStore& store, std::int32_t line) const = 0;
    // How many rows have gone from the top so far, as the store dropped its oldest lines: a
    // view that is held moves up by what went since it last looked.
    virtual std::int64_t DroppedRows(const CTextStore& store) const = 0;
    // Whether one of the rows shows line.
    bool ShowsLine(const CTextStore& store, std::int32_t line) const;
    // Whether a line is shown only as context of the lines the map is about (drawn dimmer).
    virtual bool IsContextLine(const CTextStore& /*store*/, std::int32_t /*line*/) const
    {
        return false;
    }
};

// Every line of the store, one row each: the log view's map.
class CAllLinesMap final : public CRowMap
{
public:
    std::int32_t RowCount(const CTextStore& store) const override;
    std::int32_t LineOfRow(const CTextStore& store, std::int32_t row) const override;
    std::int32_t RowAtOrAfter(const CTextStore& store, std::int32_t line) const override;
    std::int64_t DroppedRows(const CTextStore& store) const override;
};

// The one map of all lines, shared by whoever has no map of its own.
const CRowMap& AllLinesMap();
