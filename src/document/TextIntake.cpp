/*
 * Runs pieces through two stages that carry state between calls, decoding and then escape
 * filtering, and marks where a new file's text turns plain.
 */
#include "document/TextIntake.h"

#include <cstring>
#include <utility>

CTextIntake::CTextIntake(SLogDecoding decoding)
    : m_decoding(std::move(decoding))
    , m_decoder(m_decoding.Encoding)
{
}

void CTextIntake::StartFile()
{
    m_decoder.StartFile();
    m_escapes.Reset();
    // The stored offset is not known yet, so the plain style waits for the first text.
    m_plainPending = true;
}

bool CTextIntake::Changes(const char* bytes, std::int64_t n) const
{
    if (n < 1)
        return false;
    if (m_decoder.Changes(bytes, n))
        return true;
    return m_decoding.Codes != ColourCodes::Raw
        && std::memchr(bytes, 0x1B, static_cast<std::size_t>(n)) != nullptr;
}

void CTextIntake::Take(const char* bytes, std::int64_t n, std::int64_t storedAt, std::string& out)
{
    const std::size_t start = out.size();
    m_decoder.Decode(bytes, n, out);
    // A piece may decode to nothing, which leaves the plain style pending.
    const auto decoded = static_cast<std::int32_t>(out.size() - start);
    const std::int32_t kept = FilterInPlace(out.data() + start, decoded, storedAt);
    out.resize(start + static_cast<std::size_t>(kept));
}

std::int32_t CTextIntake::FilterInPlace(char* text, std::int32_t n, std::int64_t storedAt)
{
    if (m_plainPending && n > 0) {
        // Set before filtering, so that a colour set at the same offset replaces it.
        m_colours.Set(storedAt, {});
        m_plainPending = false;
    }
    if (m_decoding.Codes == ColourCodes::Raw)
        return n;
    return m_escapes.Filter(text, n, storedAt, m_colours);
}
