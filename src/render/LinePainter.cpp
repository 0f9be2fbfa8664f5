#include "render/LinePainter.h"

#include "render/Utf8Cells.h"
#include "textstore/TextStore.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <iterator>
#include <optional>

namespace {

// Glyph ink may reach a little past its cell; cells this many widths beyond the visible edges
// are still drawn so that the picture equals drawing the whole line and clipping it.
constexpr int INK_MARGIN_CELLS = 2;
// The most combining marks drawn over one character; more are left out.
constexpr int MAX_CLUSTER = 8;

} // namespace

SCellMetrics CellMetricsOf(const CLogRenderer& renderer)
{
    SCellMetrics metrics;
    metrics.CharWidth = renderer.CharWidth;
    metrics.TextX = renderer.GutterWidth;
    metrics.TabStops = std::begin(renderer.TabStops);
    metrics.TabStopCount = static_cast<std::int32_t>(std::size(renderer.TabStops));
    metrics.TabSpacing = static_cast<std::int64_t>(renderer.CharWidth) * renderer.TabSize;
    return metrics;
}

CLinePainter::CLinePainter(const CLogRenderer& renderer, QPainter& painter, const QRect& rect,
    const CTextStore& store, CCellCheckpoints& checkpoints, CHighlightStack& layers)
    : m_renderer(renderer)
    , m_painter(painter)
    , m_store(store)
    , m_checkpoints(checkpoints)
    , m_metrics(CellMetricsOf(renderer))
    , m_left(rect.left())
    , m_right(static_cast<std::int64_t>(rect.left()) + rect.width())
    , m_ascent(QFontMetrics(*renderer.Font).ascent())
    , m_layers(layers)
{
    // Left of the gutter's two-pixel strip the gutter fill of each row covers the text.
    const std::int64_t visibleLeft
        = m_left >= 0 ? std::max<std::int64_t>(m_left, renderer.GutterWidth - 2) : m_left;
    const std::int64_t margin = static_cast<std::int64_t>(INK_MARGIN_CELLS) * renderer.CharWidth;
    m_skipLimit = visibleLeft - margin;
    m_stopX = m_right + margin;

    QChar ascii[128];
    for (int i = 0; i < 128; ++i)
        ascii[i] = QChar(i);
    int count = 128;
    std::fill(std::begin(m_asciiGlyphs), std::end(m_asciiGlyphs), 0u);
    if (renderer.m_rawFont.isValid())
        renderer.m_rawFont.glyphIndexesForChars(ascii, 128, m_asciiGlyphs, &count);
}

void CLinePainter::DrawLineText(std::int32_t line, std::int64_t x, int y, std::int64_t origin)
{
    const std::int32_t length = VisibleLength(m_store, line);
    if (length <= 0) {
        // An empty line: only its line break and what runs on past it show.
        StartLayers(line, 0, 0, x);
        DrawRowEnd(x, y, 0);
        return;
    }
    const auto* text = reinterpret_cast<const unsigned char*>(m_store.LineText(line).data());
    const std::int64_t lineX = x;
    m_metrics.TextX = lineX - origin;

    // Only the cells that can show are drawn; a long line scrolled far starts from a known
    // position near them.
    const std::int64_t hidden = m_skipLimit - lineX;
    CCellCursor cursor(
        m_metrics, text, length, m_checkpoints.Before(m_store, line, length, m_metrics, hidden));
    cursor.SkipTo(hidden);
    x = lineX + cursor.Pos().X;
    StartLayers(line, length, cursor.Pos().Byte, x);
    if (cursor.AtEnd()) {
        // Only the line break and what runs on past it can still show.
        DrawRowEnd(x, y, length);
        return;
    }
    DrawCells(cursor, x, y);
}

void CLinePainter::DrawRowText(
    std::int32_t line, std::int32_t start, std::int32_t end, std::int64_t x, int y)
{
    const auto* text = reinterpret_cast<const unsigned char*>(m_store.LineText(line).data());
    m_metrics.TextX = 0;
    CCellCursor cursor(m_metrics, text, end, SCellPos { start, 0 });
    StartLayers(line, VisibleLength(m_store, line), start, x);
    if (cursor.AtEnd()) {
        // An empty line: only its line break and what runs on past it show.
        DrawRowEnd(x, y, start);
        return;
    }
    DrawCells(cursor, x, y);
}

void CLinePainter::StartLayers(
    std::int32_t line, std::int32_t length, std::int32_t shown, std::int64_t x)
{
    // A cell that shows holds at most a character and its marks, four bytes each.
    const std::int64_t cells = std::max<std::int64_t>(0, m_stopX - x) / m_renderer.CharWidth + 1;
    const std::int64_t until
        = std::min<std::int64_t>(length, shown + cells * 4 * (MAX_CLUSTER + 1));
    m_layers.StartLine({ line, length, shown, static_cast<std::int32_t>(until) });
}

void CLinePainter::DrawCells(CCellCursor& cursor, std::int64_t x, int y)
{
    // A multi-byte character takes the colours of its first byte: a run boundary inside it (a
    // selection or an append that splits the sequence) moves to the cell's start.
    SCellPaint run = m_layers.At(cursor.Pos().Byte);
    std::int64_t runStart = x;
    while (!cursor.AtEnd()) {
        if (x >= m_stopX) {
            DrawRun(runStart, x, y, run);
            FlushRow(y);
            return;
        }
        const SLaidCell cell = cursor.Cell();
        cursor.Advance(cell);
        // A mark with no character before it in the line has nothing to be drawn over.
        if (cell.Width == 0)
            continue;
        const SCellPaint& here = m_layers.At(cell.Byte);
        if (here.Run != run.Run) {
            DrawRun(runStart, x, y, run);
            run = here;
            runStart = x;
        }
        // The marks after a character go with it, in its colours.
        char32_t cluster[MAX_CLUSTER] = { cell.Glyph };
        int count = 1;
        while (!cursor.AtEnd()) {
            const SLaidCell mark = cursor.Cell();
            if (mark.Width != 0)
                break;
            if (count < MAX_CLUSTER)
                cluster[count++] = mark.Glyph;
            cursor.Advance(mark);
        }
        if (count == 1)
            AddCell(cell.Glyph, x, cell.Width);
        else
            AddCluster(cluster, count, x, cell.Width);
        x += cell.Width;
    }
    DrawRun(runStart, x, y, run);
    DrawRowEnd(x, y, cursor.Pos().Byte);
}

void CLinePainter::DrawPlainText(
    const char* text, int length, int x, int y, COLORREF color, COLORREF back)
{
    std::int64_t cellX = x;
    for (int i = 0; i < length; ++i) {
        AddCell(static_cast<unsigned char>(text[i]), cellX, m_renderer.CharWidth);
        cellX += m_renderer.CharWidth;
    }
    FlushCells(x, cellX, y, ToQRgb(color), ToQRgb(back));
    FlushRow(y);
}

void CLinePainter::DrawRun(std::int64_t start, std::int64_t end, int y, const SCellPaint& paint)
{
    FlushCells(start, end, y, paint.Color, paint.Back);
}

void CLinePainter::DrawRowEnd(std::int64_t x, int y, std::int32_t byte)
{
    // The byte after a row's last cell is the next row's first, or after the line's last row
    // its line break: the row runs on in that byte's colours, so that it shows selected
    // exactly when Copy gives the break.
    FlushRow(y);
    if (const std::optional<QRgb> pastEnd = m_layers.At(byte).PastEnd)
        FillSpan(x, m_right, y, *pastEnd);
}

void CLinePainter::AddCell(char32_t glyph, std::int64_t x, std::int64_t width)
{
    if (glyph == U' ' || glyph == CELL_TAB)
        return;
    const quint32 index = GlyphIndexOf(glyph);
    if (index == 0) {
        m_fallbacks.push_back({ QString::fromUcs4(&glyph, 1), x, width });
        return;
    }
    m_glyphs.push_back(index);
    m_positions.emplace_back(static_cast<qreal>(x), 0.0);
}

void CLinePainter::AddCluster(const char32_t* glyphs, int count, std::int64_t x, std::int64_t width)
{
    if (glyphs[0] == CELL_TAB)
        return;
    // Most accented letters have a composed form, which the display font is likely to hold.
    const QString text = QString::fromUcs4(glyphs, count).normalized(QString::NormalizationForm_C);
    const QList<uint> composed = text.toUcs4();
    if (composed.size() == 1) {
        AddCell(composed.front(), x, width);
        return;
    }
    m_fallbacks.push_back({ text, x, width });
}

void CLinePainter::FlushCells(std::int64_t start, std::int64_t end, int y, QRgb color, QRgb back)
{
    // Where the background changes, it covers what ink of the glyphs before reaches into its
    // cells: those are drawn first.
    if (m_fillPending && (back != m_fillBack || start != m_fillEnd))
        FlushRow(y);
    if (!m_fillPending) {
        m_fillPending = true;
        m_fillStart = start;
        m_fillBack = back;
    }
    m_fillEnd = end;
    for (SFallback& fallback : m_fallbacks) {
        fallback.Color = color;
        m_rowFallbacks.push_back(std::move(fallback));
    }
    m_fallbacks.clear();
    if (m_glyphs.empty())
        return;
    std::size_t bucket = 0;
    while (bucket < m_bucketsUsed && m_buckets[bucket].Color != color)
        ++bucket;
    if (bucket == m_bucketsUsed) {
        if (m_bucketsUsed == m_buckets.size())
            m_buckets.emplace_back();
        m_buckets[m_bucketsUsed++].Color = color;
    }
    SGlyphBucket& into = m_buckets[bucket];
    if (into.Glyphs.empty()) {
        into.Glyphs.swap(m_glyphs);
        into.Positions.swap(m_positions);
    } else {
        into.Glyphs.insert(into.Glyphs.end(), m_glyphs.begin(), m_glyphs.end());
        into.Positions.insert(into.Positions.end(), m_positions.begin(), m_positions.end());
    }
    m_glyphs.clear();
    m_positions.clear();
}

void CLinePainter::FlushRow(int y)
{
    if (!m_fillPending)
        return;
    m_fillPending = false;
    FillSpan(m_fillStart, m_fillEnd, y, m_fillBack);
    for (std::size_t i = 0; i < m_bucketsUsed; ++i) {
        SGlyphBucket& bucket = m_buckets[i];
        m_painter.setPen(QColor(bucket.Color));
        QGlyphRun run;
        run.setRawFont(m_renderer.m_rawFont);
        run.setRawData(
            bucket.Glyphs.data(), bucket.Positions.data(), static_cast<int>(bucket.Glyphs.size()));
        m_painter.drawGlyphRun(QPointF(0, y + m_ascent), run);
        bucket.Glyphs.clear();
        bucket.Positions.clear();
    }
    m_bucketsUsed = 0;
    for (const SFallback& fallback : m_rowFallbacks) {
        m_painter.setPen(QColor(fallback.Color));
        DrawFallbackGlyph(fallback, y);
    }
    m_rowFallbacks.clear();
}

void CLinePainter::DrawFallbackGlyph(const SFallback& fallback, int y)
{
    // Text from another font keeps to its own cells: a wider one is squeezed into them rather
    // than pushing or covering its neighbours.
    const int advance = m_painter.fontMetrics().horizontalAdvance(fallback.Text);
    const auto x = static_cast<int>(fallback.X);
    const auto width = static_cast<int>(fallback.Width);
    m_painter.save();
    m_painter.setClipRect(QRect(x, y, width, m_renderer.LineHeight), Qt::IntersectClip);
    m_painter.translate(x, y + m_ascent);
    if (advance > width)
        m_painter.scale(static_cast<qreal>(width) / advance, 1.0);
    m_painter.drawText(QPointF(0, 0), fallback.Text);
    m_painter.restore();
}

void CLinePainter::FillSpan(std::int64_t start, std::int64_t end, int y, QRgb color)
{
    const std::int64_t left = std::max(start, m_left);
    const std::int64_t right = std::min(end, m_right);
    if (right <= left)
        return;
    m_painter.fillRect(
        QRect(static_cast<int>(left), y, static_cast<int>(right - left), m_renderer.LineHeight),
        QColor(color));
}

quint32 CLinePainter::GlyphIndexOf(char32_t glyph) const
{
    if (glyph < 128)
        return m_asciiGlyphs[glyph];
    const QRawFont& font = m_renderer.m_rawFont;
    if (!font.isValid())
        return 0;
    char16_t units[2];
    int unitCount = 1;
    if (glyph > 0xFFFF) {
        units[0] = QChar::highSurrogate(glyph);
        units[1] = QChar::lowSurrogate(glyph);
        unitCount = 2;
    } else {
        units[0] = static_cast<char16_t>(glyph);
    }
    quint32 indexes[2] = { 0, 0 };
    int indexCount = 2;
    font.glyphIndexesForChars(
        reinterpret_cast<const QChar*>(units), unitCount, indexes, &indexCount);
    return indexCount == 1 ? indexes[0] : 0;
}
