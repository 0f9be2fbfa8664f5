#pragma once

#include <cstdint>
#include <string>

// Finds, left to right, the offsets where a search text could start: its first byte exactly, and
// its second byte (when it has one) with A-Z taken as a-z. Holds no pointer into any text.
class CHitCandidates
{
public:
    explicit CHitCandidates(const std::string& text);

    // The first candidate in [from, end), or null; the byte at end must be readable (the store's
    // zero byte after its text).
    const char* Next(const char* from, const char* end) const;

private:
    const char* NextByBytes(const char* from, const char* end) const;

    char m_first;
    bool m_hasSecond;
    char m_secondLower;
    char m_secondUpper;
    std::uint64_t m_firstInEveryByte;
    std::uint64_t m_lowerInEveryByte;
    std::uint64_t m_upperInEveryByte;
};
