#pragma once

#include <cstddef>
#include <cstdint>

namespace textstore {

// A line terminator: CR LF, or one LF, CR or FF.
struct Terminator
{
    char Bytes[2] = {};
    std::int32_t Length = 0; // 0: none known yet
};

// The terminator the store would learn from these bytes (the first line break alone). A CR as
// the very last byte gives none yet: only the byte after it tells CR LF from a lone CR.
Terminator LearnTerminator(const char* data, std::size_t length);

// How many terminators [data, data + length) holds, counted with the machine's cores.
std::int64_t CountTerminators(const char* data, std::size_t length, const Terminator& t);

// Where the last `lines` lines of [data, data + length) begin, the bytes after its last
// terminator counting as one: just past the terminator before them; 0 when it holds no more
// than `lines` lines.
std::size_t StartOfLastLines(
    const char* data, std::size_t length, const Terminator& t, std::int64_t lines);

// CountTerminators over bytes that come in pieces (a file's head read a slice at a time): a
// CR LF split between two pieces is counted once.
class CTerminatorCounter
{
public:
    explicit CTerminatorCounter(const Terminator& t)
        : Term(t)
    {
    }
    void Add(const char* data, std::size_t length);
    std::int64_t Count() const { return Total; }

private:
    Terminator Term;
    std::int64_t Total = 0;
    bool EndsInFirstByte = false; // the last piece ended in the first byte of a CR LF
};

} // namespace textstore
