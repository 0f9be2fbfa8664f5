#pragma once

#include <QByteArray>
#include <QEvent>

#include <cstdint>
#include <utility>

// The request that the Find dialog sends, synchronously, to the log view it searches.
inline constexpr QEvent::Type WM_FIND_REQUEST = static_cast<QEvent::Type>(37424);

// One find request: the text and the search flags. The event owns its copy of the text and
// lives only while it is sent; a receiver that needs the text afterwards copies it.
class CFindRequestEvent : public QEvent
{
public:
    CFindRequestEvent(QByteArray text, std::uint32_t flags)
        : QEvent(WM_FIND_REQUEST)
        , m_text(std::move(text))
        , m_flags(flags)
    {
    }

    // The bytes to find, as the log holds them (UTF-8).
    const QByteArray& Text() const { return m_text; }
    // FIND_NEXT, FIND_TAG_ALL, FIND_FORWARD and FIND_BACKWARD of the text store.
    std::uint32_t Flags() const { return m_flags; }

private:
    QByteArray m_text;
    std::uint32_t m_flags;
};
