#pragma once

#include "render/CellLayout.h"
#include "render/WrapLayout.h"

#include <QColor>
#include <QFont>
#include <QRawFont>
#include <QRect>
#include <QRgb>

#include <cstdint>
#include <memory>
#include <span>

class CHighlightCache;
class CHighlightRules;
class CLinePainter;
class CMatcher;
class CRowMap;
class CTextStore;
class QPainter;

// A colour as 0x00BBGGRR: red in the low byte, as the settings store and the colour box keep it.
using COLORREF = std::uint32_t;

// The gradient entry that stands for "the current TextColor".
inline constexpr COLORREF COLOR_USE_TEXT = 0xFFFFFFFFu;

constexpr COLORREF MakeColorRef(int red, int green, int blue)
{
    return static_cast<COLORREF>(red & 0xFF) | (static_cast<COLORREF>(green & 0xFF) << 8)
        | (static_cast<COLORREF>(blue & 0xFF) << 16);
}
constexpr int RedOf(COLORREF color)
{
    return static_cast<int>(color & 0xFF);
}
constexpr int GreenOf(COLORREF color)
{
    return static_cast<int>((color >> 8) & 0xFF);
}
constexpr int BlueOf(COLORREF color)
{
    return static_cast<int>((color >> 16) & 0xFF);
}

// Opaque QRgb / QColor of a COLORREF; the top byte is ignored.
constexpr QRgb ToQRgb(COLORREF color)
{
    return qRgb(RedOf(color), GreenOf(color), BlueOf(color));
}
inline QColor ToQColor(COLORREF color)
{
    return QColor(ToQRgb(color));
}
// COLORREF of a QRgb / QColor; alpha is dropped.
constexpr COLORREF ColorRefFromQRgb(QRgb rgb)
{
    return MakeColorRef(qRed(rgb), qGreen(rgb), qBlue(rgb));
}
inline COLORREF ColorRefFromQColor(const QColor& color)
{
    return ColorRefFromQRgb(color.rgb());
}

// How a CTextStore looks on screen: metrics, scroll position, colours, fade gradient, tab
// stops and the display font. Held by value by each log view and by the Settings preview;
// it owns its font. The owner writes the colours and the four scroll fields directly and
// reads the metrics back after the first paint.
class CLogRenderer
{
public:
    CLogRenderer() = default;
    CLogRenderer(const CLogRenderer&) = delete;
    CLogRenderer& operator=(const CLogRenderer&) = delete;

    // Fills FadeGradient from TextColor (entry 0) towards NewTextColor (entry 99).
    void ComputeFadeGradient();
    // Paints the store into rect of the target (in the target's coordinates), off-screen.
    void Paint(QPainter& target, const QRect& rect, const CTextStore& store);
    // Lets go of the font; the next paint makes it again. Safe when none was made.
    void ReleaseFont();
    // Fits GutterWidth to the largest number the lines show (at least six digits) once the
    // font is made; the numbers are the files' own, from 1 again below each start-over. An owner
    // that lays out by GutterWidth calls it first.
    void MeasureGutter(const CTextStore& store);
    // Forgets the cell positions it keeps of long lines: for a store whose text started over.
    void ForgetLineLayouts();

    std::int32_t LineHeight = 0;
    std::int32_t GutterWidth = 0;
    std::int32_t CharWidth = 0;
    std::int32_t FirstLine = 0;
    std::int32_t FirstLineY = 0;
    std::int32_t FirstColumn = 0;
    std::int32_t FirstColumnX = 0;
    std::int32_t TabSize = 4;
    COLORREF TextColor = 0x00000000;
    COLORREF TextBackColor = 0x00FFFFFF;
    COLORREF LineColor = 0x00FFFFFF;
    COLORREF LineBackColor = 0x00888888;
    COLORREF NewTextColor = 0x000000FF;
    COLORREF SelColor = 0x00FFFFFF;
    COLORREF SelBackColor = 0x00000000;
    COLORREF TagColor = 0x00FF99FF;
    COLORREF FadeGradient[100] = { COLOR_USE_TEXT };
    std::int32_t TabStops[60] = {};
    std::unique_ptr<QFont> Font;
    // Where a new file's text begins after the log started over, in the file's own numbering
    // less one (DroppedLines + index), oldest first: a rule is drawn above each such line, and
    // the lines below it are numbered from 1 again.
    // Points into the owner's list, which must stay put until the paint is done.
    std::span<const std::int64_t> StartOverLines;
    // The highlight rules the text is coloured by; none: as without rules. Shared by every view.
    std::shared_ptr<const CHighlightRules> Highlights;
    // Long lines wrap at the text area's width into rows. FirstLine is then the line of the
    // top row and FirstRowByte the first byte of that row (a byte inside it is taken to mean
    // its row); FirstLineY still moves the rows up, the column fields are not used.
    bool WordWrap = false;
    std::int32_t FirstRowByte = 0;
    // The rows of the lines wrapped lately; the view scrolls through the same ones it paints.
    mutable CWrapLayout Wrap;

    // The width lines wrap at in a paint rectangle of the given width.
    std::int64_t WrapWidth(int rectWidth) const;
    // Which line each row shows; FirstLine counts rows. Null: every line, one row each. The
    // owner keeps the map alive while it paints.
    const CRowMap* Rows = nullptr;
    // While set, every hit of this matcher that shows is drawn on MatchBackColor, under the
    // selection and under the colours of fading text. The owner keeps it alive.
    const CMatcher* Highlight = nullptr;
    COLORREF MatchBackColor = 0x0099FFFF;

private:
    friend class CLinePainter;

    // Makes the font and measures what is still unmeasured (GutterWidth once there are lines).
    void MeasureFont(const CTextStore& store);
    void DrawLineNumber(
        CLinePainter& lines, const CTextStore& store, std::int32_t line, int y) const;
    void PaintWrapped(QPainter& painter, const QRect& rect, const CTextStore& store,
        const CRowMap& rows, CLinePainter& lines, const CHighlightRules* rules);
    void DrawContinuationMark(QPainter& painter, int y) const;
    void DrawStartOverRules(QPainter& painter, const QRect& rect, const CTextStore& store,
        const CRowMap& rows, std::int64_t last) const;

    // The display font's glyph table, made with Font: text is placed cell by cell from it.
    QRawFont m_rawFont;
    // The digits GutterWidth was measured for; 0 until it is.
    int m_gutterDigits = 0;
    // Known cell positions in long lines, kept from one paint to the next.
    CCellCheckpoints m_cellCheckpoints;
    // The rules' colouring of the lines painted lately; made on the first paint with rules.
    std::shared_ptr<CHighlightCache> m_highlightCache;
};
