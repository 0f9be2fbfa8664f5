#pragma once

#include "render/CellLayout.h"
#include "render/DisplayFont.h"
#include "render/PaintInput.h"
#include "render/WrapLayout.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRawFont>
#include <QRect>
#include <QRgb>

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

class CGutterColumn;
class CHighlightCache;
class CLinePainter;
class COriginLabels;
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

// How a CTextStore looks on screen: metrics, colours, fade gradient, tab stops and the display
// font. Held by value by each log view and by the Settings preview; it owns its font and the
// layouts it keeps between paints. The owner writes the colours directly, hands each paint
// what it shows as a PaintInput, and reads the metrics back after the first paint.
class CLogRenderer
{
public:
    CLogRenderer() = default;
    CLogRenderer(const CLogRenderer&) = delete;
    CLogRenderer& operator=(const CLogRenderer&) = delete;

    // Fills FadeGradient from TextColor (entry 0) towards NewTextColor (entry 99).
    void ComputeFadeGradient();
    // The colour of text that settles in `settled`, `step` hundredths of the way to
    // NewTextColor: as FadeGradient[step] is for TextColor.
    COLORREF FadeStep(COLORREF settled, int step) const;
    // Paints the store into rect of the target (in the target's coordinates), off-screen, as
    // the input says; the default input shows every line from the top with nothing over it.
    void Paint(
        QPainter& target, const QRect& rect, const CTextStore& store, const PaintInput& input = {});
    // The input of the last paint: where its rows lay, for hit tests of what is on screen. Its
    // pointers are the owner's and last as long as the owner keeps them.
    const PaintInput& LastInput() const { return m_input; }
    // Lets go of the font; the next paint makes it again. Safe when none was made.
    void ReleaseFont();
    // Draws in another font, or with other tab stops, from now on: makes the font at once and
    // measures the line height, the cell width and the gutter again.
    void UseFont(const SDisplayFont& font);
    const SDisplayFont& FontInUse() const { return m_fontInUse; }
    // Fits GutterWidth to the largest number the lines show (at least six digits) and the
    // column after them once the
    // font is made; the numbers are the files' own, from 1 again below each start-over. An owner
    // that lays out by GutterWidth calls it first.
    void MeasureGutter(const CTextStore& store, std::span<const std::int64_t> startOverLines);
    // Shows the log each line came from (a view of several logs) after the line numbers, the
    // gutter widened for it; null shows none. Measured again at the next MeasureGutter.
    void ShowOrigins(std::shared_ptr<const COriginLabels> origins);
    // Forgets the cell positions it keeps of long lines: for a store whose text started over.
    void ForgetLineLayouts();

    std::int32_t LineHeight = 0;
    std::int32_t GutterWidth = 0;
    // A column drawn after the line numbers, which widens the gutter; null: none. The owner's,
    // and it must outlive the renderer or be taken back; MeasureGutter sees a change of width.
    CGutterColumn* Column = nullptr;
    std::int32_t CharWidth = 0;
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
    // The rows of the lines wrapped lately; the view scrolls through the same ones it paints.
    mutable CWrapLayout Wrap;

    // The width lines wrap at in a paint rectangle of the given width.
    std::int64_t WrapWidth(int rectWidth) const;
    // The background of the hits of the input's matcher.
    COLORREF MatchBackColor = 0x0099FFFF;
    // Lines that name their level are drawn in its colour; an info line keeps TextColor.
    bool ColorLevels = true;
    COLORREF ErrorColor = MakeColorRef(0xCC, 0x00, 0x00);
    COLORREF WarningColor = MakeColorRef(0xCC, 0x66, 0x00);
    COLORREF DebugColor = MakeColorRef(0x99, 0x99, 0x99);

private:
    friend class CLinePainter;

    // Where the rows of the last paint began: (row, y) for each row whose top showed, then the
    // row after the last one painted whole with its top.
    using RowTops = std::vector<std::pair<std::int64_t, int>>;

    // Makes the font and measures what is still unmeasured (GutterWidth once there are lines).
    void MeasureFont(const CTextStore& store);
    // Makes the font when there is none, and measures LineHeight and CharWidth when unmeasured.
    void MakeFont();
    void DrawLineNumber(
        CLinePainter& lines, const CTextStore& store, std::int32_t line, int y) const;
    // The stripe of the log the line came from, and with withName its short name.
    void DrawOrigin(CLinePainter& lines, QPainter& painter, const CTextStore& store,
        std::int32_t line, int y, bool withName) const;
    void PaintWrapped(QPainter& painter, const QRect& rect, const CTextStore& store,
        const CRowMap& rows, CLinePainter& lines, RowTops& tops);
    void DrawContinuationMark(QPainter& painter, int y) const;
    // The line of the row above, or -1 above the first row.
    static std::int32_t LineAbove(const CTextStore& store, const CRowMap& rows, std::int32_t row);
    void DrawFoldMark(QPainter& painter, int y) const;
    void DrawTagMark(QPainter& painter, const CTextStore& store, std::int32_t line, int y) const;
    // The row above which the rule of a start-over line goes; -1 when the line is not held.
    std::int64_t StartOverRow(
        const CTextStore& store, const CRowMap& rows, std::int64_t start) const;
    bool StartsOverAt(const CTextStore& store, const CRowMap& rows, std::int32_t entry) const;
    void DrawStartOverRule(QPainter& painter, const QRect& rect, int y) const;
    // The rules over the rows [FirstLine, last), drawn after the rows so that both pixels show.
    void DrawStartOverRules(QPainter& painter, const QRect& rect, const CTextStore& store,
        const CRowMap& rows, std::int64_t last) const;
    // The new-since rule and the marks, drawn after the rows at the tops the paint found.
    void DrawNotedRules(QPainter& painter, const QRect& rect, const CTextStore& store,
        const CRowMap& rows, const RowTops& tops) const;
    void DrawNewSinceRule(QPainter& painter, const QRect& rect, int y) const;
    void DrawMarkRule(QPainter& painter, const QRect& rect, int y, std::int64_t time) const;
    // A note in a box of the text background, centred on the rule at y, in the small font.
    void DrawRuleNote(QPainter& painter, const QString& note, int x, int y, bool alignRight,
        COLORREF color) const;

    SDisplayFont m_fontInUse { QStringLiteral("courier new"), 14, 4 };
    // What the last paint showed; set as each paint begins.
    PaintInput m_input;
    // The off-screen picture of the last paint, drawn over again by the next of the same size.
    QImage m_surface;
    // The display font's glyph table, made with Font: text is placed cell by cell from it.
    QRawFont m_rawFont;
    // The digits and the column's characters GutterWidth was measured for; 0 until it is.
    int m_gutterDigits = 0;
    int m_gutterColumnChars = 0;
    std::shared_ptr<const COriginLabels> m_origins;
    // Known cell positions in long lines, kept from one paint to the next.
    CCellCheckpoints m_cellCheckpoints;
    // The rules' colouring of the lines painted lately; made on the first paint with rules.
    std::shared_ptr<CHighlightCache> m_highlightCache;
};
