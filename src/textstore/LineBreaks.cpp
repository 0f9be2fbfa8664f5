/*
 * Recognises the terminator a text uses, then counts or locates its terminators, splitting long
 * text over threads. CountInParts keeps a count for each part as well as the total, so
 * CountTerminators takes the sum while StartOfLastLines skips whole parts and rescans one.
 * CTerminatorCounter adds up the same count over pieces.
 */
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

// The break and the terminator are separate answers: for "ab\r" the result points at offset 2
// while learned keeps Length 0, because the byte after the CR is not there yet.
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
    // hardware_concurrency may return 0 when it cannot tell, hence the floor of 1. With 4 MiB as
    // minPart, 10 MiB gives at most 2 parts and 3 MiB gives 1.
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
    // Part 0 is kept for the calling thread, and parts whose thread cannot be started run here
    // too, so a shortage of threads leaves no part undone.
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
    // The threads hold only a reference to work, so they must end before this returns.
    for (std::thread& thread : threads) {
        thread.join();
    }
}

namespace {

// The terminators of [data, data + length) counted in parts, one per core.
struct PartCounts
{
    std::size_t Parts = 0;
    std::array<std::int64_t, MAX_PARTS> Counts {};
    std::int64_t Total = 0;
};

PartCounts CountInParts(const char* data, std::size_t length, const Terminator& t)
{
    PartCounts counted;
    if (t.Length < 1 || t.Length > 2 || length == 0) {
        return counted;
    }
    counted.Parts = PartCount(length, COUNT_PART);
    const char* end = data + length;
    RunParts(counted.Parts, [&](std::size_t i) {
        std::int64_t count = 0;
        ForEachTerminator(data + PartBegin(length, counted.Parts, i),
            data + PartBegin(length, counted.Parts, i + 1), end, t,
            [&count](const char*) { ++count; });
        // Each part writes only its own slot, so no lock is needed; unused slots stay zero and add
        // nothing to the sum.
        counted.Counts[i] = count;
    });
    for (const std::int64_t count : counted.Counts) {
        counted.Total += count;
    }
    return counted;
}

} // namespace

std::int64_t CountTerminators(const char* data, std::size_t length, const Terminator& t)
{
    return CountInParts(data, length, t).Total;
}

std::size_t StartOfLastLines(
    const char* data, std::size_t length, const Terminator& t, std::int64_t lines)
{
    const PartCounts counted = CountInParts(data, length, t);
    // The bytes after the last terminator are a line too, even when there are none.
    std::int64_t skipped = counted.Total + 1 - std::max<std::int64_t>(lines, 1);
    if (skipped <= 0) {
        return 0;
    }
    // Only the part that holds the last terminator skipped is walked again.
    std::size_t part = 0;
    // For "a\nb\nc" and one line, Total is 2 and skipped is 2 + 1 - 1 = 2: the second terminator,
    // at offset 3, is the last one skipped, so the result is 4, where c starts. Since skipped
    // cannot exceed Total, this loop stops at a counted part.
    while (counted.Counts[part] < skipped) {
        skipped -= counted.Counts[part++];
    }
    const char* last = nullptr;
    ForEachTerminator(data + PartBegin(length, counted.Parts, part),
        data + PartBegin(length, counted.Parts, part + 1), data + length, t, [&](const char* p) {
            if (--skipped == 0) {
                last = p;
            }
        });
    return static_cast<std::size_t>(last - data) + static_cast<std::size_t>(t.Length);
}

void CTerminatorCounter::Add(const char* data, std::size_t length)
{
    // An empty piece must leave EndsInFirstByte as it is, so a CR before it can still pair with
    // the LF after it.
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
