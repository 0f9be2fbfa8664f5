#pragma once

#include "render/LogRenderer.h"

#include <QPointF>
#include <QRgb>

#include <cstdint>
#include <vector>

class CTextStore;
class QPainter;

// Draws the text of one paint cell by cell: each code point takes one CharWidth cell, tabs
// reach the next stop, and only the cells that can show inside the rectangle are drawn.
// Lives for one Paint; the renderer, painter and store it refers to must outlive it.
class CLinePainter
{
public:
    CLinePainter(const CLogRenderer& renderer, QPainter& painter, const QRect& rect,
        const CTextStore& store);

    // Draws the line from column 0 at (x, y), as runs of equal attributes; x ends past the
    // text. Tab stops count from origin.
    void DrawLineText(std::int32_t line, std::int64_t& x, int y, std::int64_t origin);
    // Draws plain ASCII (a line number) with the cells filled in back.
    void DrawPlainText(const char* text, int length, int x, int y, COLORREF color, COLORREF back);

private:
    struct SAttributes
    {
        bool Selected = false;
        std::int32_t Countdown = 0;
        bool operator==(const SAttributes&) const = default;
    };

    SAttributes AttributesAt(std::int32_t line, std::int32_t column) const;
    std::int32_t SkipHiddenCells(const unsigned char* text, std::int32_t length, std::int64_t& x,
        std::int64_t origin, std::int32_t& lastCellStart) const;
    std::int64_t CellWidth(char32_t glyph, std::int64_t x, std::int64_t origin) const;
    std::int64_t NextTabStop(std::int64_t position) const;
    void DrawRun(std::int64_t start, std::int64_t end, int y, SAttributes attributes, bool last);
    void AddCell(char32_t glyph, std::int64_t x);
    void FlushCells(std::int64_t start, std::int64_t end, int y, QRgb color, QRgb back);
    void DrawFallbackGlyph(char32_t glyph, int x, int y);
    void FillSpan(std::int64_t start, std::int64_t end, int y, QRgb color);
    quint32 GlyphIndexOf(char32_t glyph) const;

    const CLogRenderer& m_renderer;
    QPainter& m_painter;
    const CTextStore& m_store;
    std::int64_t m_left;
    std::int64_t m_right;
    // Cells ending at or before this x cannot show; cells starting at or after m_stopX neither.
    std::int64_t m_skipLimit;
    std::int64_t m_stopX;
    int m_ascent;
    quint32 m_asciiGlyphs[128];
    std::vector<quint32> m_glyphs;
    std::vector<QPointF> m_positions;
    std::vector<std::pair<char32_t, std::int64_t>> m_fallbacks;
};
