#include "render/LogRenderer.h"

#include "render/LinePainter.h"
#include "render/MemoryDC.h"
#include "render/RowMap.h"
#include "textstore/TextStore.h"

#include <QFontMetrics>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int GRADIENT_STEPS = 100;

int GradientChannel(int text, int fresh, int k)
{
    const double step = (fresh - text) * 0.01;
    return static_cast<int>(text + k * step);
}

} // namespace

void CLogRenderer::ComputeFadeGradient()
{
    for (int k = 0; k < GRADIENT_STEPS; ++k) {
        FadeGradient[k] = MakeColorRef(GradientChannel(RedOf(TextColor), RedOf(NewTextColor), k),
            GradientChannel(GreenOf(TextColor), GreenOf(NewTextColor), k),
            GradientChannel(BlueOf(TextColor), BlueOf(NewTextColor), k));
    }
}

void CLogRenderer::ReleaseFont()
{
    Font.reset();
    m_rawFont = QRawFont();
    m_cellCheckpoints.Clear();
}

void CLogRenderer::ForgetLineLayouts()
{
    m_cellCheckpoints.Clear();
}

void CLogRenderer::Paint(QPainter& target, const QRect& rect, const CTextStore& store)
{
    MeasureFont(store);
    if (rect.isEmpty())
        return;

    CMemoryDC memory(target, rect);
    QPainter& painter = memory.Painter();
    painter.setFont(*Font);
    painter.fillRect(rect, ToQColor(TextBackColor));

    const CRowMap& rows = Rows != nullptr ? *Rows : AllLinesMap();
    const std::int32_t rowCount = rows.RowCount(store);
    if (rowCount <= 0)
        return;
    const std::int64_t last = std::min<std::int64_t>(
        rowCount, static_cast<std::int64_t>(rect.height() / LineHeight) + FirstLine + 2);
    int y = FirstLineY;
    const int gutterFill = GutterWidth - 2;
    const QColor lineBack = ToQColor(LineBackColor);
    painter.fillRect(QRect(0, 0, gutterFill, rect.height()), lineBack);

    CLinePainter lines(*this, painter, rect, store, m_cellCheckpoints);
    const std::int64_t origin = FirstColumnX - static_cast<std::int64_t>(CharWidth) * FirstColumn;
    for (std::int64_t row = FirstLine; row < last; ++row, y += LineHeight) {
        if (row < 0)
            continue;
        const std::int32_t index = rows.LineOfRow(store, static_cast<std::int32_t>(row));
        lines.DrawLineText(index, GutterWidth + origin, y, origin);
        painter.fillRect(QRect(0, y, gutterFill, LineHeight), lineBack);
        DrawLineNumber(lines, store, index, y);
        if ((store.Lines[index].Marks & MARK_TAG) != 0) {
            painter.fillRect(
                QRect(1, y + 1, 2 * CharWidth - 2, LineHeight - 2), ToQColor(TagColor));
        }
    }
    painter.fillRect(QRect(0, y, gutterFill, LineHeight), lineBack);
    DrawStartOverRules(painter, rect, store, rows, last);
}

void CLogRenderer::DrawStartOverRules(QPainter& painter, const QRect& rect, const CTextStore& store,
    const CRowMap& rows, std::int64_t last) const
{
    // Two pixels on the border between the old file's last row and the new file's first,
    // over both, so that the rule stays clear of the glyphs of either.
    const QColor rule = ToQColor(LineBackColor);
    // Over rows of chosen lines the rule goes above the first row at or after the new text.
    for (const std::int64_t start : StartOverLines) {
        const std::int64_t line = start - store.DroppedLines;
        if (line < 0 || line >= store.LineCount)
            continue;
        const std::int64_t row = rows.RowAtOrAfter(store, static_cast<std::int32_t>(line));
        if (row < FirstLine || row >= last)
            continue;
        const auto y = static_cast<int>(FirstLineY + (row - FirstLine) * LineHeight);
        painter.fillRect(QRect(GutterWidth, y - 1, rect.right() + 1 - GutterWidth, 2), rule);
    }
}

void CLogRenderer::MeasureFont(const CTextStore& store)
{
    if (!Font) {
        Font = std::make_unique<QFont>(QStringLiteral("courier new"));
        Font->setPixelSize(14);
        Font->setWeight(QFont::Normal);
        Font->setStyleHint(QFont::TypeWriter);
        // Whole-pixel advances: the cells of a column must not drift.
        Font->setHintingPreference(QFont::PreferFullHinting);
        m_rawFont = QRawFont::fromFont(*Font);
    }
    const QFontMetrics metrics(*Font);
    if (LineHeight == 0)
        LineHeight = metrics.height();
    if (CharWidth == 0) {
        CharWidth = metrics.horizontalAdvance(QStringLiteral("W"));
        for (std::int32_t i = 0; i < 60; ++i)
            TabStops[i] = i * CharWidth * TabSize;
    }
    MeasureGutter(store);
}

void CLogRenderer::MeasureGutter(const CTextStore& store)
{
    if (!Font || store.LineCount <= 0)
        return;
    int digits = 0;
    for (std::int64_t largest = store.DroppedLines + store.LineCount; largest > 0; largest /= 10)
        ++digits;
    digits = std::max(digits, 6);
    // A width set by the owner stays until the numbers need other digits.
    if (GutterWidth != 0 && m_gutterDigits == 0)
        m_gutterDigits = digits;
    if (GutterWidth != 0 && digits == m_gutterDigits)
        return;
    const QFontMetrics metrics(*Font);
    GutterWidth = metrics.horizontalAdvance(QString(digits, QLatin1Char('0'))) + 2 * CharWidth + 6;
    m_gutterDigits = digits;
}

void CLogRenderer::DrawLineNumber(
    CLinePainter& lines, const CTextStore& store, std::int32_t line, int y) const
{
    std::int32_t countdown = 0;
    store.GetCharAttributes(line, store.Lines[line].Length - 1, nullptr, &countdown);
    const COLORREF color = countdown != 0 ? NewTextColor : LineColor;
    char number[24];
    const int length = std::snprintf(
        number, sizeof number, "%06lld", static_cast<long long>(store.DroppedLines + line + 1));
    lines.DrawPlainText(number, length, 2 * CharWidth, y, color, LineBackColor);
}
