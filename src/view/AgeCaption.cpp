#include "view/AgeCaption.h"

#include <QByteArray>

QString NowCaption(const QString& path)
{
    return QString::asprintf("%s, Last Modified: Now", path.toUtf8().constData());
}

std::optional<QString> FormatAgeCaption(const QString& path, long elapsed)
{
    if (elapsed <= 0)
        return std::nullopt;
    const long sec = elapsed % 60;
    const long totalMinutes = (elapsed - sec) / 60;
    const long min = totalMinutes % 60;
    const long hours = (totalMinutes - min) / 60;
    const QByteArray file = path.toUtf8();
    // The hour text has no closing parenthesis: that is how users have always seen it.
    if (hours > 0)
        return QString::asprintf("%s, Last Modified: %li Seconds ago (%li Hour: %li min: %li sec",
            file.constData(), elapsed, hours, min, sec);
    if (min > 0)
        return QString::asprintf("%s, Last Modified: %li Seconds ago (%li min: %li sec)",
            file.constData(), elapsed, min, sec);
    return QString::asprintf("%s, Last Modified: %li Seconds ago", file.constData(), elapsed);
}
