/*
 * Packs journal cursors into one growing text and gives them back part by part. Add splits a
 * cursor at its semicolons, swaps id parts for three-byte references into a table that all cursors
 * share, and notes where the packed text ends. At takes the piece between two such ends and puts
 * the parts back. Neither takes a lock.
 */
#include "source/JournalCursors.h"

#include <algorithm>

namespace {

// Cursors are printable text, so no part of one holds this byte.
constexpr char SHARED_MARK = '\x01';
constexpr std::size_t ID_DIGITS = 32;

} // namespace

bool CJournalCursors::IsShared(std::string_view part)
{
    return part.size() == ID_DIGITS + 2 && part[1] == '='
        && std::all_of(part.begin() + 2, part.end(),
            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

void CJournalCursors::Add(std::string_view cursor)
{
    // The bound is inclusive, so an empty cursor still passes once and a trailing semicolon still
    // yields its empty last part.
    for (std::size_t at = 0; at <= cursor.size();) {
        const std::size_t end = std::min(cursor.find(';', at), cursor.size());
        const std::string_view part = cursor.substr(at, end - at);
        if (at > 0)
            m_text.push_back(';');
        auto known = m_sharedIndex.find(part);
        // After 65535 ids new ones are written out in full, so that an index never outgrows its
        // two bytes.
        if (IsShared(part) && known == m_sharedIndex.end() && m_shared.size() < UINT16_MAX) {
            known = m_sharedIndex.emplace(part, static_cast<std::uint16_t>(m_shared.size())).first;
            m_shared.emplace_back(part);
        }
        if (known != m_sharedIndex.end()) {
            m_text.push_back(SHARED_MARK);
            // High byte first: index 300 is kept as 0x01 and 0x2C, which At joins as 1 << 8 | 44.
            m_text.push_back(static_cast<char>(known->second >> 8));
            m_text.push_back(static_cast<char>(known->second & 0xFF));
        } else {
            m_text.append(part);
        }
        at = end + 1;
    }
    m_ends.push_back(m_text.size());
}

std::optional<std::string> CJournalCursors::At(std::int64_t line) const
{
    if (line < 0 || line >= Count())
        return std::nullopt;
    const auto index = static_cast<std::size_t>(line);
    const std::size_t begin = index == 0 ? 0 : m_ends[index - 1];
    const std::string_view kept(m_text.data() + begin, m_ends[index] - begin);
    std::string cursor;
    for (std::size_t at = 0; at < kept.size(); ++at) {
        if (kept[at] != SHARED_MARK) {
            cursor.push_back(kept[at]);
            continue;
        }
        // Through unsigned char, since a plain char of 0x80 or more may be negative and would
        // spoil the index.
        const auto high = static_cast<unsigned char>(kept[at + 1]);
        const auto low = static_cast<unsigned char>(kept[at + 2]);
        cursor += m_shared[static_cast<std::size_t>(high << 8 | low)];
        at += 2;
    }
    return cursor;
}
