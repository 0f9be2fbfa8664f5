#pragma once

#include <QRgb>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

// What one layer lays over a byte range of a line: each colour it sets wins over the layers
// under it, each it leaves unset shows theirs.
struct SHighlightRange
{
    std::int32_t Start;
    std::int32_t End; // one past the last byte
    // Ranges of one layer with equal keys look alike; text is drawn in one run of cells while
    // no layer's key changes.
    std::int32_t Key = 0;
    std::optional<QRgb> Color;
    std::optional<QRgb> Back;
    // The background of the row past its last cell, when the range holds that cell.
    std::optional<QRgb> PastEnd;
    // The text colour the layers under this one give is blended halfway toward the
    // background they give; the layers above colour as they would.
    bool Dim = false;
};

// The line (or one row of it) a paint is about to draw.
struct SHighlightLine
{
    std::int32_t Line;
    std::int32_t Length; // the bytes that show, VisibleLength
    // The first byte that can show and a byte past which cells rarely show: a layer that must
    // search the text searches only around them.
    std::int32_t ShownFrom;
    std::int32_t ShownUntil;
};

// One kind of highlight (rules, search hits, fade, selection, ...): it gives the ranges it
// colours in a line, and the painter stacks the layers of a paint in one order.
class CHighlightLayer
{
public:
    // The byte Collect returns when its ranges cover the rest of the line.
    static constexpr std::int32_t LINE_END = std::numeric_limits<std::int32_t>::max();

    virtual ~CHighlightLayer() = default;
    // Appends the layer's ranges of the line, at least those from byte `from` on, in order and
    // none overlapping, and returns the byte up to which they are complete: the layer is asked
    // again from there when the painter goes on past it.
    virtual std::int32_t Collect(
        const SHighlightLine& line, std::int32_t from, std::vector<SHighlightRange>& out)
        = 0;
};
