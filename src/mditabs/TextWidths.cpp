/*
 * Answers repeated questions about widths and elisions from two hash tables, asking the font
 * metrics only about text not met before. The entries hold for m_font alone, so another font
 * empties both tables.
 */
#include "mditabs/TextWidths.h"

size_t qHash(const CTextWidths::ElideKey& key, size_t seed) noexcept
{
    return qHashMulti(seed, key.text, static_cast<int>(key.mode), key.width);
}

void CTextWidths::SetFont(const QFont& font)
{
    if (font == m_font)
        return;
    m_font = font;
    m_metrics = QFontMetricsF(font);
    m_advances.clear();
    m_elided.clear();
}

qreal CTextWidths::Advance(const QString& text)
{
    if (const auto found = m_advances.constFind(text); found != m_advances.constEnd())
        return *found;
    MakeRoom();
    const qreal advance = m_metrics.horizontalAdvance(text);
    m_advances.insert(text, advance);
    return advance;
}

QString CTextWidths::Elided(const QString& text, Qt::TextElideMode mode, qreal width)
{
    const ElideKey key { text, mode, width };
    if (const auto found = m_elided.constFind(key); found != m_elided.constEnd())
        return *found;
    MakeRoom();
    const QString elided = m_metrics.elidedText(text, mode, width);
    m_elided.insert(key, elided);
    return elided;
}

void CTextWidths::MakeRoom()
{
    // The limit counts both tables together: 600 widths and 424 elisions make 1024, and the next
    // new text clears both. Callers make room before inserting, so the new entry survives.
    if (m_advances.size() + m_elided.size() < MostRemembered)
        return;
    m_advances.clear();
    m_elided.clear();
}
