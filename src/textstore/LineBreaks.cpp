#include "textstore/LineBreaks.h"

#include "textstore/TerminatorScan.h"

#include <algorithm>
#include <array>
#include <functional>
#include <thread>
#include <vector>

namespace textstore {

namespace {
constexpr std::size_t COUNT_PART = std::size_t { 4 } << 20;

bool IsLineBreak(char byte)
{
    return byte == '\r' || byte == '\n' || byte == '\f';
}
} // namespace

const char* FirstLineBreak(const char* begin, const char* end, Terminator* learned)
{
    const char* p = std::find_if(begin, end, IsLineBreak);
    *learned = Terminator {};
    if (p == end) {
        return nullptr;
    }
    if (*p != '\r') {
        *learned = Terminator { { *p, 0 }, 1 };
    } else if (p + 1 < end) {
        *learned = p[1] == '\n' ? Terminator { { '\r', '\n' }, 2 } : Terminator { { '\r', 0 }, 1 };
    }
    return p;
}

Terminator LearnTerminator(const char* data, std::size_t length)
{
    Terminator learned;
    FirstLineBreak(data, data + length, &learned);
    return learned;
}

std::size_t PartCount(std::size_t length, std::size_t minPart)
{
    static const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp<std::size_t>(
        length / std::max<std::size_t>(minPart, 1), 1, std::min(cores, MAX_PARTS));
}

void RunPartsOnThreads(std::size_t parts, const std::function<void(std::size_t)>& work)
{
    std::vector<std::thread> threads;
    std::vector<std::size_t> leftOver;
    try {
        threads.reserve(parts);
        leftOver.reserve(parts);
    } catch (...) {
        for (std::size_t i = 0; i < parts; ++i) {
            work(i);
        }
        return;
    }
    for (std::size_t i = 1; i < parts; ++i) {
        try {
            threads.emplace_back(std::cref(work), i);
        } catch (...) {
            leftOver.push_back(i); // reserved above, so this cannot throw
        }
    }
    work(0);
    for (const std::size_t i : leftOver) {
        work(i);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
}

std::int64_t CountTerminators(const char* data, std::size_t length, const Terminator& t)
{
    if (t.Length < 1 || t.Length > 2 || length == 0) {
        return 0;
    }
    const std::size_t parts = PartCount(length, COUNT_PART);
    std::array<std::int64_t, MAX_PARTS> counts {};
    const char* end = data + length;
    RunParts(parts, [&](std::size_t i) {
        std::int64_t count = 0;
        ForEachTerminator(data + PartBegin(length, parts, i),
            data + PartBegin(length, parts, i + 1), end, t, [&count](const char*) { ++count; });
        counts[i] = count;
    });
    std::int64_t total = 0;
    for (const std::int64_t count : counts) {
        total += count;
    }
    return total;
}

void CTerminatorCounter::Add(const char* data, std::size_t length)
{
    if (length == 0) {
        return;
    }
    if (EndsInFirstByte && data[0] == Term.Bytes[1]) {
        ++Total;
    }
    Total += CountTerminators(data, length, Term);
    EndsInFirstByte = Term.Length == 2 && data[length - 1] == Term.Bytes[0];
}

} // namespace textstore
