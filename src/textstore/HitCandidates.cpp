#include "textstore/HitCandidates.h"

#include <bit>
#include <cstring>

namespace {

constexpr std::uint64_t LOW_BITS = 0x0101010101010101;
constexpr std::uint64_t LOW_SEVEN = 0x7F7F7F7F7F7F7F7F;
constexpr std::ptrdiff_t WORD = 8;

std::uint64_t InEveryByte(char byte)
{
    return LOW_BITS * static_cast<unsigned char>(byte);
}

// The top bit of every byte of x that is zero, and nothing else (no false positives).
std::uint64_t ZeroBytes(std::uint64_t x)
{
    return ~(((x & LOW_SEVEN) + LOW_SEVEN) | x | LOW_SEVEN);
}

std::uint64_t LoadWord(const char* at)
{
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// The index, in memory order, of the first byte marked in a ZeroBytes mask.
std::ptrdiff_t FirstMarked(std::uint64_t mask)
{
    if constexpr (std::endian::native == std::endian::little) {
        return std::countr_zero(mask) / 8;
    } else {
        return std::countl_zero(mask) / 8;
    }
}

const char* FindByte(const char* from, const char* end, char byte)
{
    return static_cast<const char*>(std::memchr(from, byte, static_cast<std::size_t>(end - from)));
}

char Lower(char byte)
{
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

char Upper(char byte)
{
    return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A') : byte;
}

} // namespace

CHitCandidates::CHitCandidates(const std::string& text)
    : m_first(text.empty() ? '\0' : text[0])
    , m_hasSecond(text.size() >= 2)
    , m_secondLower(m_hasSecond ? Lower(text[1]) : '\0')
    , m_secondUpper(m_hasSecond ? Upper(text[1]) : '\0')
    , m_firstInEveryByte(InEveryByte(m_first))
    , m_lowerInEveryByte(InEveryByte(m_secondLower))
    , m_upperInEveryByte(InEveryByte(m_secondUpper))
{
}

const char* CHitCandidates::Next(const char* from, const char* end) const
{
    const char* p = from;
    if (!m_hasSecond) {
        return FindByte(p, end, m_first);
    }
    for (;;) {
        p = FindByte(p, end, m_first);
        if (p == nullptr) {
            return nullptr;
        }
        // A common first byte would stop memchr every few bytes: test whole words for both bytes
        // while they keep holding the first one.
        for (; end - p >= WORD; p += WORD) {
            const std::uint64_t firsts = ZeroBytes(LoadWord(p) ^ m_firstInEveryByte);
            if (firsts == 0) {
                break;
            }
            const std::uint64_t second = LoadWord(p + 1);
            const std::uint64_t both = firsts
                & (ZeroBytes(second ^ m_lowerInEveryByte) | ZeroBytes(second ^ m_upperInEveryByte));
            if (both != 0) {
                return p + FirstMarked(both);
            }
        }
        if (end - p < WORD) {
            return NextByBytes(p, end);
        }
    }
}

const char* CHitCandidates::NextByBytes(const char* from, const char* end) const
{
    for (const char* p = from; p < end; ++p) {
        if (*p == m_first && (p[1] == m_secondLower || p[1] == m_secondUpper)) {
            return p;
        }
    }
    return nullptr;
}
