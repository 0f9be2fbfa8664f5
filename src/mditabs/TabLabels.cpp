#include "mditabs/TabLabels.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {

// The text a title is measured as: its name as it is, and in its status every digit the widest
// digit and each run of digits padded to 4, 8, 16... digits, so that a counter counting up keeps
// its measure: an age in seconds up to 9999, and minutes and seconds of an hour, never change it.
QString SteadyShape(const QString& text, QChar widestDigit)
{
    QString shape;
    shape.reserve(text.size() + 4);
    qsizetype i = TitleNameLength(text);
    shape.append(text.left(i));
    while (i < text.size()) {
        if (!text[i].isDigit()) {
            shape.append(text[i++]);
            continue;
        }
        qsizetype run = 0;
        while (i < text.size() && text[i].isDigit()) {
            ++run;
            ++i;
        }
        qsizetype padded = 4;
        while (padded < run)
            padded *= 2;
        shape.append(QString(padded, widestDigit));
    }
    return shape;
}

QChar WidestDigit(const QFontMetricsF& metrics)
{
    QChar widest = QLatin1Char('0');
    for (char digit = '1'; digit <= '9'; ++digit) {
        if (metrics.horizontalAdvance(QLatin1Char(digit)) > metrics.horizontalAdvance(widest))
            widest = QLatin1Char(digit);
    }
    return widest;
}

// Pixels enough for text: fractional advances round up, so that text measured fits its room.
int CeilWidth(qreal width)
{
    return static_cast<int>(std::ceil(width));
}

} // namespace

qsizetype TitleNameLength(const QString& text)
{
    const qsizetype separator = text.lastIndexOf(QLatin1String(", "));
    return separator < 0 ? text.size() : separator;
}

void CTabLabels::SetFont(const QFont& font)
{
    m_widths.SetFont(font);
    if (font == m_font)
        return;
    m_font = font;
    m_widestDigit = QChar();
}

qreal CTabLabels::Advance(const QString& text)
{
    return m_widths.Advance(text);
}

int CTabLabels::SteadyWidth(const QString& text)
{
    if (m_widestDigit.isNull())
        m_widestDigit = WidestDigit(QFontMetricsF(m_font));
    const qreal steady = m_widths.Advance(SteadyShape(text, m_widestDigit));
    return CeilWidth(std::max(steady, m_widths.Advance(text)));
}

QString CTabLabels::Shortened(const QString& text, int room)
{
    CTextWidths& widths = m_widths;
    if (widths.Advance(text) <= room)
        return text;
    // The file name and the status stay whole while they fit; the status's fixed words go
    // from its start, so that the age at its end stays.
    const qsizetype nameLength = TitleNameLength(text);
    const qsizetype fileStart = text.left(nameLength).lastIndexOf(QLatin1Char('/')) + 1;
    const qreal ellipsis = widths.Advance(QString(QChar(0x2026)));
    const QString kept = text.mid(fileStart);
    const qreal folderRoom = room - SteadyWidth(kept);
    if (fileStart > 0 && folderRoom >= ellipsis)
        return widths.Elided(text.left(fileStart), Qt::ElideMiddle, folderRoom) + kept;
    const QString fileName = text.mid(fileStart, nameLength - fileStart);
    const qreal statusRoom = room - widths.Advance(fileName);
    // The ", " between the name and the status stays, so that the two still read apart.
    const qsizetype statusStart = std::min<qsizetype>(nameLength + 2, text.size());
    const QString separator = text.mid(nameLength, statusStart - nameLength);
    const qreal ageRoom = statusRoom - widths.Advance(separator);
    if (nameLength < text.size() && ageRoom >= 3 * ellipsis)
        return fileName + separator + widths.Elided(text.mid(statusStart), Qt::ElideLeft, ageRoom);
    return widths.Elided(fileName, Qt::ElideMiddle, room);
}
