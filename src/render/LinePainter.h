#pragma once

#include "render/CellLayout.h"
#include "render/HighlightStack.h"
#include "render/LogRenderer.h"

#include <QPointF>
#include <QRgb>
#include <QString>

#include <cstdint>
#include <vector>

class CTextStore;
class QPainter;

// The cell metrics of a renderer's last paint: its character width, tab stops and gutter.
SCellMetrics CellMetricsOf(const CLogRenderer& renderer);

// Draws the text of one paint cell by cell, as the cell layout places it: a character takes
// one CharWidth cell (a wide one two, a combining mark none, drawn over the character before
// it), tabs reach the next stop, and only the cells that can show inside the rectangle are
// drawn. Lives for one Paint; the renderer, painter, store and checkpoints it refers to must
// outlive it.
class CLinePainter
{
public:
    // The text takes its colours from the layers of the stack, which must outlive the painter.
    CLinePainter(const CLogRenderer& renderer, QPainter& painter, const QRect& rect,
        const CTextStore& store, CCellCheckpoints& checkpoints, CHighlightStack& layers);

    // Draws the line from column 0 at (x, y), as runs of cells the layers colour alike. Tab
    // stops count from origin.
    void DrawLineText(std::int32_t line, std::int64_t x, int y, std::int64_t origin);
    // Draws the bytes [start, end) of the line as one wrapped row from (x, y), tab stops
    // counted from x; the row's colours run on to the right edge where a layer says so.
    void DrawRowText(
        std::int32_t line, std::int32_t start, std::int32_t end, std::int64_t x, int y);
    // Draws plain ASCII (a line number) with the cells filled in back.
    void DrawPlainText(const char* text, int length, int x, int y, COLORREF color, COLORREF back);

private:
    // Text the display font lacks a glyph for (a character, or one with combining marks that
    // has no composed form), drawn from other fonts inside its cells.
    struct SFallback
    {
        QString Text;
        std::int64_t X;
        std::int64_t Width;
        QRgb Color = 0;
    };
    // The glyphs of one row in one colour, drawn as one run once the background under them is
    // filled: text in many colours on one background costs one fill and a glyph run per colour,
    // not one of each per change.
    struct SGlyphBucket
    {
        QRgb Color = 0;
        std::vector<quint32> Glyphs;
        std::vector<QPointF> Positions;
    };

    // Starts the layers on the line, whose bytes from `shown` on can show from x on.
    void StartLayers(std::int32_t line, std::int32_t length, std::int32_t shown, std::int64_t x);
    // Draws the cells from the cursor on, the first at x, as runs of equal colours.
    void DrawCells(CCellCursor& cursor, std::int64_t x, int y);
    void DrawRun(std::int64_t start, std::int64_t end, int y, const SCellPaint& paint);
    // Past the last cell of a row, at x: what runs on to the edge from byte, the row's end.
    void DrawRowEnd(std::int64_t x, int y, std::int32_t byte);
    void AddCell(char32_t glyph, std::int64_t x, std::int64_t width);
    // A character with the combining marks that follow it, drawn in the character's cells.
    void AddCluster(const char32_t* glyphs, int count, std::int64_t x, std::int64_t width);
    // Adds the cells to the row's background and their glyphs to the bucket of their colour;
    // another background first draws what the row holds so far.
    void FlushCells(std::int64_t start, std::int64_t end, int y, QRgb color, QRgb back);
    // Fills the row's background so far at y, then draws its glyphs, one run per colour.
    void FlushRow(int y);
    void DrawFallbackGlyph(const SFallback& fallback, int y);
    void FillSpan(std::int64_t start, std::int64_t end, int y, QRgb color);
    quint32 GlyphIndexOf(char32_t glyph) const;

    const CLogRenderer& m_renderer;
    QPainter& m_painter;
    const CTextStore& m_store;
    CCellCheckpoints& m_checkpoints;
    SCellMetrics m_metrics;
    std::int64_t m_left;
    std::int64_t m_right;
    // Cells ending at or before this x cannot show; cells starting at or after m_stopX neither.
    std::int64_t m_skipLimit;
    std::int64_t m_stopX;
    int m_ascent;
    quint32 m_asciiGlyphs[128];
    std::vector<quint32> m_glyphs;
    std::vector<QPointF> m_positions;
    std::vector<SFallback> m_fallbacks;
    std::vector<SGlyphBucket> m_buckets;
    // The buckets of the row being drawn; those past it keep their room for the next row.
    std::size_t m_bucketsUsed = 0;
    std::vector<SFallback> m_rowFallbacks;
    // The background not filled yet under the glyphs of the buckets.
    bool m_fillPending = false;
    std::int64_t m_fillStart = 0;
    std::int64_t m_fillEnd = 0;
    QRgb m_fillBack = 0;
    CHighlightStack& m_layers;
};
