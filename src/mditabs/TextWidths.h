#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>

// Measures and elides text in one font and remembers what it found, so that text met again is
// not shaped again: titles that tick each second keep their names, folders and the steady
// shapes they are measured as, and only the part that changed costs anything. What it
// remembers is forgotten when the font changes, and all at once when it grows large.
class CTextWidths
{
public:
    void SetFont(const QFont& font);
    qreal Advance(const QString& text);
    QString Elided(const QString& text, Qt::TextElideMode mode, qreal width);

private:
    struct ElideKey
    {
        QString text;
        Qt::TextElideMode mode;
        qreal width;
        bool operator==(const ElideKey&) const = default;
    };
    friend size_t qHash(const ElideKey& key, size_t seed) noexcept;

    void MakeRoom();

    // Enough for the few strings of each of a few dozen tabs, and their ticks in between.
    static constexpr qsizetype MostRemembered = 1024;

    QFont m_font;
    QFontMetricsF m_metrics { QFont() };
    QHash<QString, qreal> m_advances;
    QHash<ElideKey, QString> m_elided;
};
