/*
 * Draws the lines of a text store with their gutter: numbers, origins, tag and fold marks, and the
 * rules between lines. Paint keeps its input in m_input for the helpers, measures the font and
 * then the gutter, and draws into an off-screen picture, one row per map entry or, with word wrap,
 * through PaintWrapped. Both paths note the tops of their rows in RowTops, which DrawNotedRules
 * searches to place its rules. Measures are kept between paints: a zero LineHeight, CharWidth or
 * GutterWidth means not measured yet, and UseFont zeroes them to have them taken again.
 */
#include "render/LogRenderer.h"

#include "render/GutterColumn.h"
#include "render/HighlightLayers.h"
#include "render/HighlightRules.h"
#include "render/LineNumbers.h"
#include "render/LinePainter.h"
#include "render/MemoryDC.h"
#include "render/OriginLabels.h"
#include "render/RowMap.h"
#include "render/WrapLayout.h"
#include "textstore/TextStore.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

// Must not exceed the size of FadeGradient, which ComputeFadeGradient fills by this count; the
// 0.01 in GradientChannel assumes the same hundred steps.
constexpr int GRADIENT_STEPS = 100;
// The width of the stripe in a log's colour at the gutter's right edge.
constexpr int ORIGIN_STRIPE = 4;

// The step is signed, so a channel can fade up or down, and the result is cut to a whole number.
// From 0 to 255, k = 50 gives 127.5, so 127; k = 99 gives 252, just short of the fresh colour.
int GradientChannel(int text, int fresh, int k)
{
    const double step = (fresh - text) * 0.01;
    return static_cast<int>(text + k * step);
}

} // namespace

// Neither Paint nor UseFont calls this, so the owner calls it again after changing TextColor or
// NewTextColor, or the table keeps the old colours.
void CLogRenderer::ComputeFadeGradient()
{
    for (int k = 0; k < GRADIENT_STEPS; ++k)
        FadeGradient[k] = FadeStep(TextColor, k);
}

COLORREF CLogRenderer::FadeStep(COLORREF settled, int step) const
{
    return MakeColorRef(GradientChannel(RedOf(settled), RedOf(NewTextColor), step),
        GradientChannel(GreenOf(settled), GreenOf(NewTextColor), step),
        GradientChannel(BlueOf(settled), BlueOf(NewTextColor), step));
}

// LineHeight and CharWidth stay as they are, so the font made next is drawn at the old measures;
// UseFont zeroes them itself for a different font.
void CLogRenderer::ReleaseFont()
{
    Font.reset();
    m_rawFont = QRawFont();
    m_cellCheckpoints.Clear();
}

void CLogRenderer::UseFont(const SDisplayFont& font)
{
    // The same font is skipped only once it has been made; before that the call goes on, so that
    // the metrics are there when it returns.
    if (Font && font == m_fontInUse)
        return;
    m_fontInUse = font;
    TabSize = font.TabSize;
    ReleaseFont();
    LineHeight = 0;
    CharWidth = 0;
    // With both gutter values at 0, the next MeasureGutter that finds lines works the width out
    // afresh instead of taking it for one set by the owner.
    GutterWidth = 0;
    m_gutterDigits = 0;
    MakeFont();
}

void CLogRenderer::ForgetLineLayouts()
{
    m_cellCheckpoints.Clear();
}

void CLogRenderer::Paint(
    QPainter& target, const QRect& rect, const CTextStore& store, const PaintInput& input)
{
    m_input = input;
    // Comes before the test for an empty rect, so that an owner can get the metrics from a paint
    // that draws nothing.
    MeasureFont(store);
    if (rect.isEmpty())
        return;

    // The picture reaches the target when memory goes out of scope, on each return below, so a
    // store with no rows still shows a cleared background.
    CMemoryDC memory(target, rect, m_surface);
    QPainter& painter = memory.Painter();
    painter.setFont(*Font);
    painter.fillRect(rect, ToQColor(TextBackColor));

    const CRowMap& rows = m_input.Rows != nullptr ? *m_input.Rows : AllLinesMap();
    const std::int32_t rowCount = rows.RowCount(store);
    if (rowCount <= 0)
        return;
    // The two extra rows cover one cut off at the top and one at the bottom. A height of 100 with
    // rows of 16 from FirstLine 10 gives 6 + 10 + 2 = 18, so rows 10 to 17 are drawn, if the map
    // has them.
    const std::int64_t last = std::min<std::int64_t>(
        rowCount, static_cast<std::int64_t>(rect.height() / LineHeight) + m_input.FirstLine + 2);
    int y = m_input.FirstLineY;
    const int gutterFill = GutterWidth - 2;
    const QColor lineBack = ToQColor(LineBackColor);
    painter.fillRect(QRect(0, 0, gutterFill, rect.height()), lineBack);

    if (m_input.Highlights && !m_highlightCache)
        m_highlightCache = std::make_shared<CHighlightCache>();
    CHighlightStack layers(PlainCellPaint(*this));
    StackHighlightLayers(layers, *this, store, m_input, m_highlightCache.get());
    CLinePainter lines(*this, painter, rect, store, m_cellCheckpoints, layers);
    RowTops tops;
    if (m_input.WordWrap) {
        PaintWrapped(painter, rect, store, rows, lines, tops);
        DrawNotedRules(painter, rect, store, rows, tops);
        return;
    }
    // The x offset of column 0, negative once scrolled right: with cells of 8, FirstColumn 10 and
    // FirstColumnX 0 it is -80. The product is taken in 64 bits so that a far column can't
    // overflow.
    const std::int64_t origin
        = m_input.FirstColumnX - static_cast<std::int64_t>(CharWidth) * m_input.FirstColumn;
    std::int32_t above = -1;
    // FirstLine may be negative: such rows are skipped, but y still moves on, which leaves blank
    // space above row 0.
    for (std::int64_t row = m_input.FirstLine; row < last; ++row, y += LineHeight) {
        if (row < 0)
            continue;
        tops.emplace_back(row, y);
        const std::int32_t index = rows.LineOfRow(store, static_cast<std::int32_t>(row));
        lines.DrawLineText(index, GutterWidth + origin, y, origin);
        // Comes after the text, since text scrolled to the left runs under the gutter and has to
        // be covered before the number and marks go on top.
        painter.fillRect(QRect(0, y, gutterFill, LineHeight), lineBack);
        DrawLineNumber(lines, store, index, y);
        DrawOrigin(lines, painter, store, index, y, true);
        DrawTagMark(painter, store, index, y);
        // Looked up for the first painted row only; after that each row hands its own line on to
        // the next.
        if (above < 0)
            above = LineAbove(store, rows, static_cast<std::int32_t>(row));
        if (index != above + 1)
            DrawFoldMark(painter, y);
        above = index;
    }
    // The top of the row after the last gives a rule below the last line a place to go, as with a
    // mark on the newest line.
    tops.emplace_back(last, y);
    painter.fillRect(QRect(0, y, gutterFill, LineHeight), lineBack);
    DrawStartOverRules(painter, rect, store, rows, last);
    DrawNotedRules(painter, rect, store, rows, tops);
}

// Never less than one cell, so a view narrower than its gutter still gets a positive width to wrap
// at.
std::int64_t CLogRenderer::WrapWidth(int rectWidth) const
{
    return std::max<std::int64_t>(CharWidth, static_cast<std::int64_t>(rectWidth) - GutterWidth);
}

void CLogRenderer::PaintWrapped(QPainter& painter, const QRect& rect, const CTextStore& store,
    const CRowMap& rows, CLinePainter& lines, RowTops& tops)
{
    const int gutterFill = GutterWidth - 2;
    const QColor lineBack = ToQColor(LineBackColor);
    const SCellMetrics metrics = CellMetricsOf(*this);
    const std::int64_t width = WrapWidth(rect.width());
    // FirstLine counts the map's entries, each a line of the store wrapped into its rows.
    const std::int32_t entries = rows.RowCount(store);
    int y = m_input.FirstLineY;
    // Paint has already returned for an empty map, so entries - 1 is at least 0, as std::clamp
    // needs.
    std::int32_t entry = std::clamp(m_input.FirstLine, 0, entries - 1);
    // The first row shown is found from a byte of the line, not a row number, because row numbers
    // shift whenever the wrap width changes.
    std::int32_t row
        = Wrap.RowOfByte(store, rows.LineOfRow(store, entry), metrics, width, m_input.FirstRowByte);
    bool whole = true;
    for (; entry < entries && y < rect.height(); ++entry, row = 0) {
        // A first line that begins partway down has its top above the view, so it gets no entry
        // and no rule is placed on it.
        if (row == 0)
            tops.emplace_back(entry, y);
        const std::int32_t line = rows.LineOfRow(store, entry);
        const std::vector<std::int32_t>& starts = Wrap.RowStarts(store, line, metrics, width);
        const auto count = static_cast<std::int32_t>(starts.size());
        const std::int32_t length = std::max(0, VisibleLength(store, line));
        if (row == 0 && StartsOverAt(store, rows, entry))
            DrawStartOverRule(painter, rect, y);
        for (; row < count && y < rect.height(); ++row, y += LineHeight) {
            // A row ends where the next begins, and the last at the visible length: starts 0, 80,
            // 160 and length 200 give 0-80, 80-160 and 160-200.
            const std::int32_t end
                = row + 1 < count ? starts[static_cast<std::size_t>(row) + 1] : length;
            lines.DrawRowText(line, starts[static_cast<std::size_t>(row)], end, GutterWidth, y);
            painter.fillRect(QRect(0, y, gutterFill, LineHeight), lineBack);
            DrawOrigin(lines, painter, store, line, y, row == 0);
            if (row != 0) {
                DrawContinuationMark(painter, y);
                continue;
            }
            DrawLineNumber(lines, store, line, y);
            DrawTagMark(painter, store, line, y);
            if (line != LineAbove(store, rows, entry) + 1)
                DrawFoldMark(painter, y);
        }
        // Stays false when the view ends inside a line, say after 3 of its 5 rows; y is then not
        // the top of the next entry and must not be noted as such.
        whole = row >= count;
    }
    if (whole)
        tops.emplace_back(entry, y);
    painter.fillRect(QRect(0, y, gutterFill, std::max(0, rect.height() - y)), lineBack);
}

void CLogRenderer::DrawContinuationMark(QPainter& painter, int y) const
{
    // A small hooked arrow at the right of the gutter: this row goes on with the line above.
    const QColor mark = ToQColor(LineColor);
    const int right = GutterWidth - 2 - CharWidth / 2;
    const int left = right - CharWidth - 2;
    const int top = y + LineHeight / 4;
    const int middle = y + LineHeight * 5 / 8;
    painter.fillRect(QRect(left, top, 1, middle - top), mark);
    painter.fillRect(QRect(left, middle, right - left, 1), mark);
    // The arrowhead: columns 3, 5 and 7 pixels high, growing away from the tip at the right.
    for (int step = 1; step <= 3; ++step) {
        painter.fillRect(QRect(right - step, middle - step, 1, 2 * step + 1), mark);
    }
}

std::int32_t CLogRenderer::LineAbove(const CTextStore& store, const CRowMap& rows, std::int32_t row)
{
    return row > 0 ? rows.LineOfRow(store, row - 1) : -1;
}

void CLogRenderer::DrawFoldMark(QPainter& painter, int y) const
{
    // A short line on the row's top edge, across the numbers: lines are hidden above the row.
    painter.fillRect(
        QRect(2 * CharWidth, y, GutterWidth - 2 - 3 * CharWidth, 1), ToQColor(LineColor));
}

void CLogRenderer::DrawTagMark(
    QPainter& painter, const CTextStore& store, std::int32_t line, int y) const
{
    // The block stays inside the two cells before the number, and the pixel left free above and
    // below keeps tags on neighbouring rows apart.
    if ((store.LineMarks(line) & MARK_TAG) != 0)
        painter.fillRect(QRect(1, y + 1, 2 * CharWidth - 2, LineHeight - 2), ToQColor(TagColor));
}

std::int64_t CLogRenderer::StartOverRow(
    const CTextStore& store, const CRowMap& rows, std::int64_t start) const
{
    // Over rows of chosen lines the rule goes above the first row at or after the new text.
    const std::int64_t line = start - store.DroppedLines;
    if (line < 0 || line >= store.LineCount)
        return -1;
    return rows.RowAtOrAfter(store, static_cast<std::int32_t>(line));
}

// When lines are hidden, several start-overs can fall on one entry; they then share a single rule.
bool CLogRenderer::StartsOverAt(
    const CTextStore& store, const CRowMap& rows, std::int32_t entry) const
{
    return std::ranges::any_of(m_input.StartOverLines,
        [&](std::int64_t start) { return StartOverRow(store, rows, start) == entry; });
}

void CLogRenderer::DrawStartOverRule(QPainter& painter, const QRect& rect, int y) const
{
    // Two pixels on the border between the old file's last row and the new file's first,
    // over both, so that the rule stays clear of the glyphs of either.
    painter.fillRect(
        QRect(GutterWidth, y - 1, rect.right() + 1 - GutterWidth, 2), ToQColor(LineBackColor));
}

void CLogRenderer::DrawStartOverRules(QPainter& painter, const QRect& rect, const CTextStore& store,
    const CRowMap& rows, std::int64_t last) const
{
    for (const std::int64_t start : m_input.StartOverLines) {
        const std::int64_t row = StartOverRow(store, rows, start);
        if (row < 0 || row < m_input.FirstLine || row >= last)
            continue;
        // Works out y by multiplying, which holds only where each entry is one row high;
        // PaintWrapped therefore asks StartsOverAt entry by entry.
        DrawStartOverRule(painter, rect,
            static_cast<int>(m_input.FirstLineY + (row - m_input.FirstLine) * LineHeight));
    }
}

void CLogRenderer::DrawNotedRules(QPainter& painter, const QRect& rect, const CTextStore& store,
    const CRowMap& rows, const RowTops& tops) const
{
    // The row whose top the rule above the log line goes on: the first shown at or after it.
    const auto topOf = [&](std::int64_t line) -> std::optional<int> {
        const std::int64_t index = line - store.DroppedLines;
        if (index < 0 || index > store.LineCount)
            return std::nullopt;
        // An index just past the last line maps to the row count, which matches the closing entry
        // of tops if the end of the rows is in view.
        const std::int64_t row = index == store.LineCount
            ? rows.RowCount(store)
            : rows.RowAtOrAfter(store, static_cast<std::int32_t>(index));
        const auto found = std::ranges::find(tops, row, &RowTops::value_type::first);
        if (found == tops.end())
            return std::nullopt;
        return found->second;
    };
    for (const LineMark& mark : m_input.Marks) {
        // A mark under a line that is no longer held has nothing to be under.
        if (mark.Line < store.DroppedLines)
            continue;
        if (const std::optional<int> y = topOf(mark.Line + 1))
            DrawMarkRule(painter, rect, *y, mark.Time);
    }
    // A negative line means no rule, and a line past the end means nothing new is held yet.
    if (m_input.NewSinceLine < 0 || m_input.NewSinceLine >= store.DroppedLines + store.LineCount)
        return;
    if (const std::optional<int> y = topOf(m_input.NewSinceLine))
        DrawNewSinceRule(painter, rect, *y);
}

void CLogRenderer::DrawNewSinceRule(QPainter& painter, const QRect& rect, int y) const
{
    // One pixel, dashed, in the colour of new text: lighter than a start-over's solid two.
    const QColor color = ToQColor(NewTextColor);
    for (int x = GutterWidth; x <= rect.right(); x += 2 * CharWidth)
        painter.fillRect(QRect(x, y, CharWidth, 1), color);
    // Drawn after the dashes, so that the note's box covers those behind it.
    DrawRuleNote(painter, m_input.NewSinceNote, rect.right() - CharWidth, y, true, NewTextColor);
}

void CLogRenderer::DrawMarkRule(
    QPainter& painter, const QRect& rect, int y, std::int64_t time) const
{
    // Under the marked line, in the colour of tags: a mark is a stop as a tag is.
    painter.fillRect(
        QRect(GutterWidth, y - 1, rect.right() + 1 - GutterWidth, 1), ToQColor(TagColor));
    const QString stamp = QDateTime::fromSecsSinceEpoch(time).toString(QStringLiteral("HH:mm:ss"));
    DrawRuleNote(painter, stamp, GutterWidth + CharWidth, y - 1, false, TextColor);
}

void CLogRenderer::DrawRuleNote(
    QPainter& painter, const QString& note, int x, int y, bool alignRight, COLORREF color) const
{
    if (note.isEmpty())
        return;
    QFont font = *Font;
    // Three quarters of the display size but at least 8 pixels: 14 gives 10, while 10 would give 7
    // and is raised to 8. It is set on a copy, so Font itself keeps its size.
    font.setPixelSize(std::max(8, Font->pixelSize() * 3 / 4));
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(note) + CharWidth;
    const int height = metrics.height();
    const QRect box(alignRight ? x - width : x, y - height / 2, width, height);
    painter.fillRect(box, ToQColor(TextBackColor));
    painter.save();
    painter.setFont(font);
    painter.setPen(ToQColor(color));
    painter.drawText(box, Qt::AlignCenter, note);
    painter.restore();
}

// The font comes first: the gutter is measured in its digits and in CharWidth.
void CLogRenderer::MeasureFont(const CTextStore& store)
{
    MakeFont();
    MeasureGutter(store, m_input.StartOverLines);
}

void CLogRenderer::MakeFont()
{
    if (!Font) {
        Font = std::make_unique<QFont>(m_fontInUse.Family);
        Font->setPixelSize(m_fontInUse.PixelSize);
        Font->setWeight(QFont::Normal);
        Font->setStyleHint(QFont::TypeWriter);
        // Whole-pixel advances: the cells of a column must not drift.
        Font->setHintingPreference(QFont::PreferFullHinting);
        m_rawFont = QRawFont::fromFont(*Font);
    }
    const QFontMetrics metrics(*Font);
    if (LineHeight == 0)
        LineHeight = metrics.height();
    // Tab stops are refreshed only along with CharWidth, so a new TabSize alone doesn't reach
    // them. Cells of 8 and a TabSize of 4 give 0, 32, 64 and so on.
    if (CharWidth == 0) {
        CharWidth = metrics.horizontalAdvance(QStringLiteral("W"));
        for (std::int32_t i = 0; i < 60; ++i)
            TabStops[i] = i * CharWidth * TabSize;
    }
}

void CLogRenderer::MeasureGutter(
    const CTextStore& store, std::span<const std::int64_t> startOverLines)
{
    if (!Font || store.LineCount <= 0)
        return;
    int digits = 0;
    for (std::int64_t largest = LargestShownNumber(
             startOverLines, store.DroppedLines, store.DroppedLines + store.LineCount);
         largest > 0; largest /= 10)
        ++digits;
    // The minimum matches the zero padding in DrawLineNumber and keeps the gutter from widening
    // during the first 999999 lines.
    digits = std::max(digits, 6);
    const int columnChars = Column ? Column->Chars() : 0;
    // A width set by the owner stays until the numbers need other digits, or the column
    // another width.
    if (GutterWidth != 0 && m_gutterDigits == 0) {
        m_gutterDigits = digits;
        m_gutterColumnChars = columnChars;
    }
    if (GutterWidth != 0 && digits == m_gutterDigits && columnChars == m_gutterColumnChars)
        return;
    const QFontMetrics metrics(*Font);
    // Six digits at cells of 8 come to 48 + 16 + 6 = 70 pixels; a column of 8 characters adds 9
    // cells, 72 more.
    GutterWidth = metrics.horizontalAdvance(QString(digits, QLatin1Char('0'))) + 2 * CharWidth + 6;
    if (columnChars != 0)
        GutterWidth += (columnChars + 1) * CharWidth;
    if (m_origins)
        GutterWidth += (m_origins->NameColumns() + 1) * CharWidth + ORIGIN_STRIPE;
    m_gutterDigits = digits;
    m_gutterColumnChars = columnChars;
}

void CLogRenderer::ShowOrigins(std::shared_ptr<const COriginLabels> origins)
{
    m_origins = std::move(origins);
    // No count of digits is -1: the next measure sets the width.
    m_gutterDigits = -1;
}

void CLogRenderer::DrawOrigin(CLinePainter& lines, QPainter& painter, const CTextStore& store,
    std::int32_t line, int y, bool withName) const
{
    OriginLabel label;
    if (!m_origins || !m_origins->LabelOf(store.DroppedLines + line, label))
        return;
    painter.fillRect(
        QRect(GutterWidth - 2 - ORIGIN_STRIPE, y, ORIGIN_STRIPE, LineHeight), QColor(label.Color));
    // Wrapped rows after the first pass false: they carry the stripe on without repeating the
    // name, which starts one blank cell after the number.
    if (withName) {
        lines.DrawPlainText(label.Name.data(), static_cast<int>(label.Name.size()),
            (3 + m_gutterDigits) * CharWidth, y, LineColor, LineBackColor);
    }
}

void CLogRenderer::DrawLineNumber(
    CLinePainter& lines, const CTextStore& store, std::int32_t line, int y) const
{
    // The line's last character decides the colour: while its countdown runs, the number has the
    // full NewTextColor, with no fading. Starting at 0 gives LineColor if the call sets nothing.
    std::int32_t countdown = 0;
    store.GetCharAttributes(line, store.LineLength(line) - 1, nullptr, &countdown);
    const COLORREF color = countdown != 0 ? NewTextColor : LineColor;
    // Room for any 64-bit number: at most 19 digits, a sign and the closing null.
    char number[24];
    const int length = std::snprintf(number, sizeof number, "%06lld",
        static_cast<long long>(ShownLineNumber(m_input.StartOverLines, store.DroppedLines + line)));
    lines.DrawPlainText(number, length, 2 * CharWidth, y, color, LineBackColor);
    if (!Column)
        return;
    const std::string text = Column->TextOf(store, line);
    lines.DrawPlainText(text.data(), static_cast<int>(text.size()),
        (3 + m_gutterDigits) * CharWidth, y, LineColor, LineBackColor);
}
