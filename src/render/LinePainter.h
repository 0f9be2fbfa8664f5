#pragma once

#include "render/CellLayout.h"
#include "render/LogRenderer.h"
#include "render/MatchRanges.h"

#include <QPointF>
#include <QRgb>
#include <QString>

#include <cstdint>
#include <vector>

class CTextStore;
struct HighlightRule;
struct LineHighlight;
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
    CLinePainter(const CLogRenderer& renderer, QPainter& painter, const QRect& rect,
        const CTextStore& store, CCellCheckpoints& checkpoints);

    // Draws the line from column 0 at (x, y), as runs of equal attributes. Tab stops count
    // from origin. A highlight colours the text that is neither selected nor fading.
    void DrawLineText(std::int32_t line, std::int64_t x, int y, std::int64_t origin,
        const LineHighlight* highlight = nullptr);
    // Draws the bytes [start, end) of the line as one wrapped row from (x, y), tab stops
    // counted from x; the row's colours run on to the right edge where the selection or a
    // whole-line rule goes on past it.
    void DrawRowText(std::int32_t line, std::int32_t start, std::int32_t end, std::int64_t x, int y,
        const LineHighlight* highlight = nullptr);
    // Draws plain ASCII (a line number) with the cells filled in back.
    void DrawPlainText(const char* text, int length, int x, int y, COLORREF color, COLORREF back);

private:
    struct SAttributes
    {
        bool Selected = false;
        std::int32_t Countdown = 0;
        bool Match = false; // inside a hit of the input's matcher
        std::int32_t Rule = -1; // the highlight rule that colours it; -1: none
        bool operator==(const SAttributes&) const = default;
    };
    // Text the display font lacks a glyph for (a character, or one with combining marks that
    // has no composed form), drawn from other fonts inside its cells.
    struct SFallback
    {
        QString Text;
        std::int64_t X;
        std::int64_t Width;
    };

    SAttributes AttributesAt(std::int32_t line, std::int32_t column);
    // Draws the cells from the cursor on, the first at x, as runs of equal attributes.
    void DrawCells(std::int32_t line, CCellCursor& cursor, std::int64_t x, int y);
    const HighlightRule* RuleOf(std::int32_t rule) const;
    // Finds the hits of the line around the bytes from `shown` on that can show.
    void FindMatches(std::int32_t line, std::int32_t length, std::int32_t shown, std::int64_t x);
    void DrawRun(std::int64_t start, std::int64_t end, int y, SAttributes attributes, bool last);
    void AddCell(char32_t glyph, std::int64_t x, std::int64_t width);
    // A character with the combining marks that follow it, drawn in the character's cells.
    void AddCluster(const char32_t* glyphs, int count, std::int64_t x, std::int64_t width);
    void FlushCells(std::int64_t start, std::int64_t end, int y, QRgb color, QRgb back);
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
    // The hits of the line being drawn.
    CMatchRanges m_matches;
    // The rules' colouring of the line being drawn (null: none) and the first of its spans
    // that may hold the next column asked.
    const LineHighlight* m_highlight = nullptr;
    std::size_t m_nextSpan = 0;
    // Set for a new line or row: the first column asked finds its span by a search.
    bool m_seekSpan = true;
    std::int32_t m_lastColumn = 0;
};
