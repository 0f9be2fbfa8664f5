#pragma once

// The scanning that the store and the counting of a skipped head share.
#include "textstore/LineBreaks.h"

#include <cstring>
#include <functional>

namespace textstore {

// The first line break in [begin, end), or null; *learned gets the terminator it starts (Length
// 0 for a CR at the very end, which is not yet a break).
const char* FirstLineBreak(const char* begin, const char* end, Terminator* learned);

// Calls found(p) for the first byte p of every whole terminator that starts in [begin, stop) and
// ends by end (stop <= end), in order.
template <typename Found>
void ForEachTerminator(
    const char* begin, const char* stop, const char* end, const Terminator& t, Found&& found)
{
    if (t.Length == 1) {
        for (const char* p = begin; p < stop; ++p) {
            p = static_cast<const char*>(
                std::memchr(p, t.Bytes[0], static_cast<std::size_t>(stop - p)));
            if (p == nullptr) {
                return;
            }
            found(p);
        }
        return;
    }
    // Look for the second byte: it is the rarer one in text, and ends the sequence.
    const char* last = stop < end ? stop + 1 : end;
    for (const char* p = begin + 1; p < last; ++p) {
        p = static_cast<const char*>(
            std::memchr(p, t.Bytes[1], static_cast<std::size_t>(last - p)));
        if (p == nullptr) {
            return;
        }
        if (p[-1] == t.Bytes[0]) {
            found(p - 1);
        }
    }
}

inline constexpr std::size_t MAX_PARTS = 64;

// How many parts a scan of length bytes is cut into: one per core (at most MAX_PARTS), each at
// least minPart bytes.
std::size_t PartCount(std::size_t length, std::size_t minPart);

// Part i of a range of length bytes cut into parts: [PartBegin(i), PartBegin(i + 1)).
inline std::size_t PartBegin(std::size_t length, std::size_t parts, std::size_t i)
{
    // length * i / parts, without the product overflowing.
    return length / parts * i + length % parts * i / parts;
}

// Runs work(i) for every part i, on threads of their own but for the first, which the calling
// thread runs; a thread that cannot be started leaves its part to the calling thread. Returns
// when every part is done.
void RunPartsOnThreads(std::size_t parts, const std::function<void(std::size_t)>& work);

template <typename Work> void RunParts(std::size_t parts, Work&& work)
{
    if (parts == 1) {
        work(std::size_t { 0 }); // the common case of a poll: no thread, no allocation
    } else if (parts > 1) {
        RunPartsOnThreads(parts, std::function<void(std::size_t)>(std::ref(work)));
    }
}

} // namespace textstore
