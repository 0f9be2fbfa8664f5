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
    if (hours > 0)
        return QString::asprintf("%s, Last Modified: %li Seconds ago (%li Hour: %li min: %li sec)",
            file.constData(), elapsed, hours, min, sec);
    if (min > 0)
        return QString::asprintf("%s, Last Modified: %li Seconds ago (%li min: %li sec)",
            file.constData(), elapsed, min, sec);
    return QString::asprintf("%s, Last Modified: %li Seconds ago", file.constData(), elapsed);
}

QString CaptionPath(const QString& path, std::int64_t heldCap, bool deleted)
{
    QString text = path;
    if (heldCap > 0) {
        constexpr std::int64_t MIB = std::int64_t { 1 } << 20;
        // Rounded to a tenth of a GiB, the store's limit just under 2 GiB reads "2.0 GiB".
        text += heldCap >= 1024 * MIB
            ? QStringLiteral(" (last %1 GiB)")
                  .arg(static_cast<double>(heldCap) / (1024.0 * MIB), 0, 'f', 1)
            : QStringLiteral(" (last %1 MiB)").arg((heldCap + MIB / 2) / MIB);
    }
    if (deleted)
        text += QStringLiteral(" (deleted)");
    return text;
}

QString ReadingText(const QString& path, int percent)
{
    return QStringLiteral("Reading %1 ... %2%").arg(path).arg(percent);
}
