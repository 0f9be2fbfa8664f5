/*
 * Builds the caption and progress texts of a log view from a path and plain numbers, keeping no
 * state between calls.
 */
#include "view/AgeCaption.h"

#include "document/SizeText.h"

#include <QByteArray>

QString NowCaption(const QString& path)
{
    // %s in asprintf takes UTF-8. The temporary byte array lives until the call has returned, so
    // its pointer stays valid.
    return QString::asprintf("%s, Last Modified: Now", path.toUtf8().constData());
}

std::optional<QString> FormatAgeCaption(const QString& path, long elapsed)
{
    if (elapsed <= 0)
        return std::nullopt;
    // Each unit is taken off before the next division: 3,725 seconds leave 5 seconds and 62
    // minutes, which become 2 minutes and 1 hour.
    const long sec = elapsed % 60;
    const long totalMinutes = (elapsed - sec) / 60;
    const long min = totalMinutes % 60;
    const long hours = (totalMinutes - min) / 60;
    const QByteArray file = path.toUtf8();
    // The largest unit present picks the form, so an exact hour still shows 0 min and 0 sec.
    if (hours > 0)
        return QString::asprintf("%s, Last Modified: %li Seconds ago (%li Hour: %li min: %li sec)",
            file.constData(), elapsed, hours, min, sec);
    if (min > 0)
        return QString::asprintf("%s, Last Modified: %li Seconds ago (%li min: %li sec)",
            file.constData(), elapsed, min, sec);
    return QString::asprintf("%s, Last Modified: %li Seconds ago", file.constData(), elapsed);
}

QString CaptionPath(const QString& path, std::int64_t held, bool deleted)
{
    QString text = path;
    if (held > 0)
        text += QStringLiteral(" (last %1)").arg(SizeText(held));
    if (deleted)
        text += QStringLiteral(" (deleted)");
    return text;
}

QString ReadingText(const QString& path, int percent)
{
    return QStringLiteral("Reading %1 ... %2%").arg(path).arg(percent);
}
