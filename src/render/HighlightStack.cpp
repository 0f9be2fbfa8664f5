/*
 * Merges the colours of stacked layers for one byte at a time and remembers how far the result
 * holds. StartLine empties that stretch, so the first byte asked goes through Merge, which takes
 * each layer's range from RangeAt and lays it over the plain paint in the order the layers were
 * added.
 */
#include "render/HighlightStack.h"

#include <algorithm>

namespace {

QRgb Halfway(QRgb from, QRgb to)
{
    return qRgb((qRed(from) + qRed(to)) / 2, (qGreen(from) + qGreen(to)) / 2,
        (qBlue(from) + qBlue(to)) / 2);
}

} // namespace

CHighlightStack::CHighlightStack(const SCellPaint& plain)
    : m_plain(plain)
    , m_paint(plain)
{
}

void CHighlightStack::Add(std::unique_ptr<CHighlightLayer> layer)
{
    SLayerWalk walk;
    walk.Layer = std::move(layer);
    m_walks.push_back(std::move(walk));
}

void CHighlightStack::StartLine(const SHighlightLine& line)
{
    m_line = line;
    for (SLayerWalk& walk : m_walks)
        walk.Complete = -1;
    // An empty stretch forces the next byte to be merged.
    m_from = 0;
    m_until = 0;
    // A line starts a run of its own even where it looks as the one before ended.
    m_paint.Run = ++m_runs;
    m_lineStarting = true;
}

const SCellPaint& CHighlightStack::Merge(std::int32_t byte)
{
    if (byte < m_from) {
        for (SLayerWalk& walk : m_walks)
            walk.Complete = -1;
    }
    m_from = byte;
    // Starts as wide as possible; each RangeAt call below can only narrow it.
    m_until = CHighlightLayer::LINE_END;
    SCellPaint paint = m_plain;
    bool keysChanged = false;
    for (SLayerWalk& walk : m_walks) {
        const SHighlightRange* range = RangeAt(walk, byte);
        const bool covers = range != nullptr;
        const std::int32_t key = covers ? range->Key : 0;
        if (covers != walk.Covers || key != walk.Key) {
            walk.Covers = covers;
            walk.Key = key;
            keysChanged = true;
        }
        if (range == nullptr)
            continue;
        if (range->Color)
            paint.Color = *range->Color;
        if (range->Back)
            paint.Back = *range->Back;
        if (range->PastEnd)
            paint.PastEnd = range->PastEnd;
        // Comes after this layer's own colours, so the text fades towards the background merged so
        // far.
        if (range->Dim)
            paint.Color = Halfway(paint.Color, paint.Back);
    }
    paint.Run = keysChanged && !m_lineStarting ? ++m_runs : m_paint.Run;
    m_lineStarting = false;
    m_paint = paint;
    return m_paint;
}

const SHighlightRange* CHighlightStack::RangeAt(SLayerWalk& walk, std::int32_t byte)
{
    if (byte >= walk.Complete) {
        walk.Ranges.clear();
        walk.Next = 0;
        walk.Complete = walk.Layer->Collect(m_line, byte, walk.Ranges);
    }
    m_until = std::min(m_until, walk.Complete);
    const std::vector<SHighlightRange>& ranges = walk.Ranges;
    // Passed ranges are not revisited, which needs them sorted. With one range [3, 6), byte 0 gets
    // null and a stretch ending at 3, and byte 3 gets the range and a stretch ending at 6.
    while (walk.Next < ranges.size() && ranges[walk.Next].End <= byte)
        ++walk.Next;
    if (walk.Next == ranges.size())
        return nullptr;
    const SHighlightRange& range = ranges[walk.Next];
    if (range.Start > byte) {
        m_until = std::min(m_until, range.Start);
        return nullptr;
    }
    m_until = std::min(m_until, range.End);
    return &range;
}
