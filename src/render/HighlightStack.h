#pragma once

#include "render/HighlightLayer.h"

#include <QRgb>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The colours of one byte once every layer is laid over the plain text.
struct SCellPaint
{
    QRgb Color;
    QRgb Back;
    std::optional<QRgb> PastEnd; // none: the row past its last cell keeps the text background
    // Changes where any layer's key changes: the cells of one run are drawn together.
    std::uint32_t Run = 0;
};

// The layers of one paint, bottom to top, merged for one line at a time. Owns the layers.
// Bytes are asked in ascending order from the start of a line; each layer's ranges are walked
// once, and a byte inside the stretch where no range starts or ends costs a compare.
class CHighlightStack
{
public:
    explicit CHighlightStack(const SCellPaint& plain);

    void Add(std::unique_ptr<CHighlightLayer> layer);
    // Starts a line: the bytes asked next are the line's.
    void StartLine(const SHighlightLine& line);
    // The colours of byte of the line; a byte before the one asked last starts the line over.
    const SCellPaint& At(std::int32_t byte)
    {
        return byte >= m_from && byte < m_until ? m_paint : Merge(byte);
    }

private:
    struct SLayerWalk
    {
        std::unique_ptr<CHighlightLayer> Layer;
        std::vector<SHighlightRange> Ranges;
        std::size_t Next = 0;
        // The byte up to which Ranges are complete; -1: not collected for this line.
        std::int32_t Complete = -1;
        std::int32_t Key = 0;
        bool Covers = false;
    };

    const SCellPaint& Merge(std::int32_t byte);
    // Steps the walk to byte and returns its range over it, or null; narrows m_until to where
    // that may change.
    const SHighlightRange* RangeAt(SLayerWalk& walk, std::int32_t byte);

    SCellPaint m_plain;
    std::vector<SLayerWalk> m_walks;
    SHighlightLine m_line {};
    // The colours of the bytes [m_from, m_until).
    SCellPaint m_paint;
    std::int32_t m_from = 0;
    std::int32_t m_until = 0;
    std::uint32_t m_runs = 0;
    // Until the first byte of a line is merged: its run is new whatever the keys.
    bool m_lineStarting = false;
};
