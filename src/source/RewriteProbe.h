#pragma once

#include "source/LogSource.h"

#include <cstdint>
#include <string>

// What a followed file held where it was read, to tell the same file grown from one written
// anew in place, whatever its lines look like: its first bytes, bytes from the middle of what
// was read and the last bytes read. Checking them again costs three small reads.
class CRewriteProbe
{
public:
    // Forgets every sample: nothing of the file is known yet.
    void Clear();
    // The file was read up to end; the last `length` bytes read, which end there, are at
    // lastBytes.
    void Record(CLogSource& file, std::int64_t end, const char* lastBytes, std::int64_t length);
    // False when the file no longer holds a sampled byte where it was read.
    bool StillHolds(CLogSource& file) const;

private:
    struct Sample
    {
        std::int64_t Offset = 0;
        std::string Bytes;
    };

    // Reads n bytes from offset into sample; an empty sample when they cannot be read.
    static void ReadSample(CLogSource& file, std::int64_t offset, std::int64_t n, Sample& sample);
    static bool Holds(CLogSource& file, const Sample& sample);

    Sample m_head;
    Sample m_middle;
    Sample m_tail;
};
