#pragma once

// Captions as the log windows show them, and ages that tick through a minute.
#include <QString>

#include <iterator>

// The path and how long ago the file grew, age in seconds (0 is "Now").
inline QString Caption(const QString& path, int age)
{
    if (age <= 0)
        return path + QStringLiteral(", Last Modified: Now");
    const int sec = age % 60;
    const int min = age / 60 % 60;
    const int hours = age / 3600;
    if (hours > 0)
        return QStringLiteral("%1, Last Modified: %2 Seconds ago (%3 Hour: %4 min: %5 sec)")
            .arg(path)
            .arg(age)
            .arg(hours)
            .arg(min)
            .arg(sec);
    if (min > 0)
        return QStringLiteral("%1, Last Modified: %2 Seconds ago (%3 min: %4 sec)")
            .arg(path)
            .arg(age)
            .arg(min)
            .arg(sec);
    return QStringLiteral("%1, Last Modified: %2 Seconds ago").arg(path).arg(age);
}

inline QString LogPath(int n)
{
    static const char* const names[] = { "syslog", "auth.log", "kern.log", "nginx/access.log",
        "postgresql/postgresql-15-main.log", "apt/term.log", "Xorg.0.log" };
    return QStringLiteral("/var/log/%1/%2")
        .arg(n)
        .arg(QLatin1String(names[static_cast<std::size_t>(n) % std::size(names)]));
}

// The age of log n at second t of the minute, past each width a counter passes through while
// it counts: one digit to two, two to three, three to four, and back to Now when it grows.
inline int AgeAt(int n, int t)
{
    switch (n % 5) {
    case 0:
        return t < 30 ? 5 + t : t - 30; // 5..34, then the log grows: Now, 1..29
    case 1:
        return 80 + t; // across 99 to 100
    case 2:
        return 970 + t; // across 999 to 1000
    case 3:
        return 3700 + t; // an hour and some minutes
    default:
        return t < 20 ? 200 + t : t - 20; // 200..219, then the log grows: Now, 1..39
    }
}
