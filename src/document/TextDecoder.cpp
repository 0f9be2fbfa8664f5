#include "document/TextDecoder.h"

#include <QString>

#include <cstring>
#include <string_view>
#include <utility>

namespace {

// What ICU's converters give for bytes they cannot decode: the encoding's own substitute, which
// is shown as U+FFFD as the other decoders' is.
constexpr char16_t SUBSTITUTE = 0x1A;

bool StartsWith(const char* bytes, std::int64_t n, const char* mark, std::int64_t length)
{
    return n >= length && std::memcmp(bytes, mark, static_cast<std::size_t>(length)) == 0;
}

bool IsUtf8(const QByteArray& name)
{
    return name.isEmpty() || name.compare("UTF-8", Qt::CaseInsensitive) == 0;
}

} // namespace

CTextDecoder::CTextDecoder(QByteArray chosen)
    : m_chosen(std::move(chosen))
{
}

bool CTextDecoder::IsKnown(const QByteArray& name)
{
    return IsUtf8(name) || QStringDecoder(name.constData()).isValid();
}

bool CTextDecoder::Changes(const char* bytes, std::int64_t n) const
{
    if (m_decoder || !IsUtf8(m_chosen))
        return true;
    if (!m_atStart)
        return false;
    return StartsWith(bytes, n, "\xEF\xBB\xBF", 3)
        || (m_chosen.isEmpty()
            && (StartsWith(bytes, n, "\xFF\xFE", 2) || StartsWith(bytes, n, "\xFE\xFF", 2)));
}

void CTextDecoder::StartFile()
{
    m_atStart = true;
    m_head.clear();
    m_decoder.reset();
    m_unitBytes = 1;
}

std::int64_t CTextDecoder::ReadMark(const char* bytes, std::int64_t n)
{
    m_atStart = false;
    m_unitBytes = 1;
    m_substitutes = false;
    m_highSurrogate.clear();
    const bool utf8Mark = StartsWith(bytes, n, "\xEF\xBB\xBF", 3);
    if (!IsUtf8(m_chosen)) {
        // A decoder of a chosen encoding drops its own mark.
        m_decoder.emplace(m_chosen.constData());
        m_substitutes = !QStringConverter::encodingForName(m_chosen.constData()).has_value();
        if (m_chosen.startsWith("UTF-16"))
            m_unitBytes = 2;
        return 0;
    }
    if (!m_chosen.isEmpty() || utf8Mark)
        return utf8Mark ? 3 : 0;
    if (StartsWith(bytes, n, "\xFF\xFE", 2))
        m_decoder.emplace(QStringConverter::Utf16LE);
    else if (StartsWith(bytes, n, "\xFE\xFF", 2))
        m_decoder.emplace(QStringConverter::Utf16BE);
    else
        return 0;
    m_unitBytes = 2;
    return 2;
}

void CTextDecoder::Decode(const char* bytes, std::int64_t n, std::string& out)
{
    if (!m_atStart) {
        DecodeOn(bytes, n, out);
        return;
    }
    // A mark split between two pieces is read whole once its last byte arrives.
    m_head.append(bytes, static_cast<std::size_t>(n));
    const auto isStartOf = [this](std::string_view mark) {
        return m_head.size() < mark.size() && mark.starts_with(m_head);
    };
    if (isStartOf("\xEF\xBB\xBF") || isStartOf("\xFF\xFE") || isStartOf("\xFE\xFF"))
        return;
    const std::string head = std::exchange(m_head, {});
    const std::int64_t mark = ReadMark(head.data(), std::ssize(head));
    DecodeOn(head.data() + mark, std::ssize(head) - mark, out);
}

void CTextDecoder::DecodeOn(const char* bytes, std::int64_t n, std::string& out)
{
    if (!m_decoder) {
        out.append(bytes, static_cast<std::size_t>(n));
        return;
    }
    QString text = m_decoder->decode(QByteArrayView(bytes, n));
    // UTF-8 has no halves of a character: a high surrogate at the end waits for its other half.
    text.prepend(std::exchange(m_highSurrogate, QString()));
    if (!text.isEmpty() && text.back().isHighSurrogate()) {
        m_highSurrogate = text.back();
        text.chop(1);
    }
    if (m_substitutes)
        text.replace(QChar(SUBSTITUTE), QChar::ReplacementCharacter);
    const QByteArray utf8 = text.toUtf8();
    out.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}
