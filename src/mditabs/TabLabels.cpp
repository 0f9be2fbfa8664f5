#include "mditabs/TabLabels.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {

// Counters by the word after them. The seconds of a minute sweep all their values within a
// minute, and so keep room for two digits; the minutes of an hour, its hours and the days tick
// at most once a minute, and take their own digits. Any other counter (seconds that count on,
// new lines) may pass many values a minute and takes 4, 8, 16... digits.
struct CounterUnit
{
    QLatin1StringView word;
    qsizetype digits;
};

constexpr CounterUnit kCounterUnits[] = { { QLatin1StringView("s"), 2 },
    { QLatin1StringView("sec"), 2 }, { QLatin1StringView("min"), 0 }, { QLatin1StringView("h"), 0 },
    { QLatin1StringView("d"), 0 }, { QLatin1StringView("Hour"), 0 } };

// The ages a label shows over its first minute; each measures as wide as the widest of them.
constexpr QLatin1StringView kMinuteAges[] = { QLatin1StringView("Now"), QLatin1StringView("59 s") };

// The word that starts at from, letters only.
QStringView WordAt(const QString& text, qsizetype from)
{
    qsizetype end = from;
    while (end < text.size() && text[end].isLetter())
        ++end;
    return QStringView(text).mid(from, end - from);
}

// The digits that a run of run digits ending before next takes room for.
qsizetype SteadyDigits(const QString& text, qsizetype next, qsizetype run)
{
    if (next < text.size() && text[next] == QLatin1Char(' ')) {
        const QStringView word = WordAt(text, next + 1);
        for (const CounterUnit& unit : kCounterUnits) {
            if (word == unit.word)
                return std::max(run, unit.digits);
        }
    }
    qsizetype padded = 4;
    while (padded < run)
        padded *= 2;
    return padded;
}

// The text a title is measured as: its name as it is, and in its status every digit the widest
// digit, each run of digits as many as its counter may take over a minute.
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
        shape.append(QString(SteadyDigits(text, i, run), widestDigit));
    }
    return shape;
}

// Where the part of a status that shows whole or not at all starts: the word of its first
// digit, or its last word. The words before it may give way.
qsizetype AgeStart(const QString& status)
{
    qsizetype at = 0;
    while (at < status.size() && !status[at].isDigit())
        ++at;
    while (at > 0 && status[at - 1] != QLatin1Char(' '))
        --at;
    return at;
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
    qreal steady = std::max(m_widths.Advance(SteadyShape(text, m_widestDigit)), Advance(text));
    const qsizetype nameLength = TitleNameLength(text);
    if (nameLength < text.size()) {
        // An age may come back to Now at any second and count on from there.
        const QString name = text.left(std::min<qsizetype>(nameLength + 2, text.size()));
        for (const QLatin1StringView age : kMinuteAges)
            steady = std::max(steady, m_widths.Advance(SteadyShape(name + age, m_widestDigit)));
    }
    return CeilWidth(steady);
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
    // The age shows whole or not at all; without it the file name shows whole while it fits.
    const QString status = text.mid(statusStart);
    const QString shown = widths.Elided(status, Qt::ElideLeft, ageRoom);
    if (!shown.isEmpty() && shown.endsWith(QStringView(status).mid(AgeStart(status))))
        return fileName + separator + shown;
    return widths.Elided(fileName, Qt::ElideMiddle, room);
}
