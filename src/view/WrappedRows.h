#pragma once

#include <cstdint>
#include <vector>

class CLogRenderer;
class CRowMap;
class CTextStore;

// A row of a wrapped view: the entry of the row map whose line it shows (in a log view, the
// line itself) and the first byte of it in that line.
struct WrapRow
{
    std::int32_t Line = 0;
    std::int32_t Byte = 0;

    auto operator<=>(const WrapRow&) const = default;
};

// The rows of wrapped lines as a viewport moves through them, at one width.
class CRowMover
{
public:
    virtual ~CRowMover() = default;
    virtual WrapRow Snap(WrapRow row) const = 0;
    virtual WrapRow Move(WrapRow from, std::int64_t rows) const = 0;
    virtual WrapRow Bottom(std::int64_t visibleRows) const = 0;
    virtual std::int32_t LineBelow(WrapRow from, std::int64_t rows) const = 0;
    virtual bool FitsIn(std::int64_t visibleRows) const = 0;
};

// The rows of the lines of a row map as the renderer wraps them at a width, for scrolling:
// moves by rows and finds the ends while laying out only the lines passed over, so that the
// cost never depends on the size of the log. Lives for one question; the renderer, store and
// map must outlive it.
class CWrappedRows final : public CRowMover
{
public:
    CWrappedRows(const CLogRenderer& renderer, const CTextStore& store, const CRowMap& map,
        std::int64_t width);

    // The start of the row that holds row.Byte (the entry clamped to the map's).
    WrapRow Snap(WrapRow row) const override;
    // The row rows rows below (negative: above) from, stopping at the first and last rows. A
    // move of more rows than any screen holds goes that many lines instead.
    WrapRow Move(WrapRow from, std::int64_t rows) const override;
    // The top row of a view of visibleRows rows whose last row is the store's last.
    WrapRow Bottom(std::int64_t visibleRows) const override;
    // The entry shown rows rows below from; -1 past the last row.
    std::int32_t LineBelow(WrapRow from, std::int64_t rows) const override;
    // Whether all rows of the store fit in visibleRows rows.
    bool FitsIn(std::int64_t visibleRows) const override;

private:
    std::int32_t Entries() const;
    const std::vector<std::int32_t>& StartsOf(std::int32_t entry) const;
    std::int32_t RowsOf(std::int32_t entry) const;
    std::int32_t RowIndex(WrapRow row) const;
    WrapRow RowAt(std::int32_t entry, std::int32_t index) const;

    const CLogRenderer& m_renderer;
    const CTextStore& m_store;
    const CRowMap& m_map;
    std::int64_t m_width;
};
