/*
 * Measures reading times from the stamps of one generated log: guessing the stamp format, finding
 * the time of a line and searching for a time, each set against a plain memchr walk. The log, its
 * split into lines and its layout are made once, on first use, each from the one before, and
 * shared by the benchmarks. Random picks are drawn before the timed loops from fixed seeds, so a
 * benchmark and its baseline can work on the same lines. The main function pairs the benchmarks by
 * name and has their ratios printed.
 */
#include "support/RatioReporter.h"
#include "time/LineSource.h"
#include "time/LineTimes.h"
#include "time/StampLayout.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// The labels in main repeat this count as text, so they must change with it.
constexpr std::int64_t LOG_LINES = 3'900'000;

// A service log: a local ISO 8601 stamp with milliseconds, a level, a component and a few words;
// one line in twenty is a stack trace line without a stamp.
std::string MakeLog()
{
    static constexpr std::array<const char*, 8> words { "request", "handled", "cache", "miss",
        "retrying", "connection", "closed", "queue" };
    std::mt19937 random(12345);
    std::string log;
    // The longest line takes 75 bytes (a stamped one with "connection" twice and a ten-digit id),
    // so 80 a line keeps the appends from ever reallocating.
    log.reserve(static_cast<std::size_t>(LOG_LINES) * 80);
    long long millis = 0;
    char line[256];
    for (std::int64_t i = 0; i < LOG_LINES; ++i) {
        // Time moves 0 to 49 ms a line and never back, so the stamps stay in order. Even at 49 ms
        // each, 3.9 million lines span little over two days, far from the point where the day of
        // the month wraps after 28.
        millis += random() % 50;
        int used = 0;
        if (random() % 20 == 0) {
            used = std::snprintf(line, sizeof line,
                "    at com.example.Worker.run(Worker.java:%u)\n",
                static_cast<unsigned>(random() % 900));
        } else {
            used = std::snprintf(line, sizeof line,
                "2026-06-%02lld %02lld:%02lld:%02lld.%03lld [INFO] worker: %s %s id=%u\n",
                1 + millis / 86'400'000 % 28, millis / 3'600'000 % 24, millis / 60'000 % 60,
                millis / 1000 % 60, millis % 1000, words[random() % words.size()],
                words[random() % words.size()], static_cast<unsigned>(random()));
        }
        log.append(line, static_cast<std::size_t>(used));
    }
    return log;
}

const std::string& Log()
{
    static const std::string log = MakeLog();
    return log;
}

const CTextLines& Lines()
{
    // The lines point into the string Log() returns, which Head() relies on; that string is
    // complete before this object is, and so is destroyed after it.
    static const CTextLines lines(Log());
    return lines;
}

StampLayout Layout()
{
    // The result is dereferenced unchecked: the generated log must keep a stamp format that
    // detection recognises.
    static const StampLayout layout = *DetectStampLayout(Lines());
    return layout;
}

std::size_t MemchrCount(const char* begin, const char* end)
{
    std::size_t found = 0;
    // The step past each hit keeps memchr from finding the same line feed again. After a feed in
    // the last byte, p equals end, the length is 0 and the walk stops: "a\n\n" counts 2.
    for (const char* p = begin;
         (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))))
         != nullptr;
         ++p) {
        ++found;
    }
    return found;
}

// The bytes detection samples: the first 100 lines.
std::string_view Head()
{
    // Lines count from 0, so 99 is the hundredth. Its end minus the start of the log gives the
    // length of the head.
    const std::string_view last = Lines().Line(99);
    return std::string_view(Log().data(), static_cast<std::size_t>(last.end() - Log().data()));
}

void MemchrOverTheHead(benchmark::State& state)
{
    const std::string_view head = Head();
    for (auto _ : state)
        benchmark::DoNotOptimize(MemchrCount(head.data(), head.data() + head.size()));
}

// Splitting the head into lines and guessing the format from them.
void DetectTheFormat(benchmark::State& state)
{
    const std::string_view head = Head();
    for (auto _ : state) {
        // Built inside the loop, so that the split is timed along with the detection.
        const CTextLines lines(head);
        benchmark::DoNotOptimize(DetectStampLayout(lines));
    }
}

std::vector<std::int64_t> RandomLines(std::size_t count)
{
    // With a fixed seed, MemchrOverALine and TimeOfALine visit the same 4096 lines in the same
    // order, which makes their ratio a fair one.
    std::mt19937_64 random(7);
    std::vector<std::int64_t> picked(count);
    for (std::int64_t& line : picked)
        line = static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(LOG_LINES));
    return picked;
}

// Every block already read once: the cost of a line's time after the first.
CLineTimes& WarmTimes()
{
    static const std::unique_ptr<CLineTimes> times = [] {
        auto made = std::make_unique<CLineTimes>(Lines(), CStampReader(Layout(), 0));
        // One line in 256 is enough to touch every block as long as a block holds no fewer lines
        // than that; a smaller block would leave some unread and their cost would land in the
        // timed loops.
        for (std::int64_t line = 0; line < LOG_LINES; line += 256)
            made->TimeOfLine(line);
        return made;
    }();
    return *times;
}

void MemchrOverALine(benchmark::State& state)
{
    const std::vector<std::int64_t> picked = RandomLines(4096);
    std::size_t next = 0;
    for (auto _ : state) {
        const std::string_view line = Lines().Line(picked[next++ % picked.size()]);
        benchmark::DoNotOptimize(std::memchr(line.data(), '\n', line.size()));
    }
}

void TimeOfALine(benchmark::State& state)
{
    CLineTimes& times = WarmTimes();
    const std::vector<std::int64_t> picked = RandomLines(4096);
    std::size_t next = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(times.TimeOfLine(picked[next++ % picked.size()]));
}

void MemchrOverTheLog(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(MemchrCount(Log().data(), Log().data() + Log().size()));
}

std::vector<TimeMicros> RandomTimes(std::size_t count)
{
    // A reader of its own, gone on return, so that finding the range warms nothing the benchmarks
    // use.
    CLineTimes times(Lines(), CStampReader(Layout(), 0));
    const TimeMicros first = *times.TimeOfLine(0);
    const TimeMicros last = *times.TimeOfLine(LOG_LINES - 1);
    std::mt19937_64 random(11);
    std::vector<TimeMicros> picked(count);
    // The remainder keeps each time from first up to just before last, so a line at or after it
    // exists. The last line must be later than the first, or the divisor would be 0.
    for (TimeMicros& time : picked)
        time = first + static_cast<TimeMicros>(random() % static_cast<std::uint64_t>(last - first));
    return picked;
}

// A search of a log nothing has asked a time of yet: each one reads its blocks afresh. (Ratios
// compare benchmarks of one unit: the reporter takes each time in its own.)
void FirstSearchByTime(benchmark::State& state)
{
    const std::vector<TimeMicros> picked = RandomTimes(64);
    std::size_t next = 0;
    for (auto _ : state) {
        // Made anew for each search, since a kept one would already hold blocks from the search
        // before.
        CLineTimes times(Lines(), CStampReader(Layout(), 0));
        benchmark::DoNotOptimize(times.FirstLineAtOrAfter(picked[next++ % picked.size()]));
    }
}

void LaterSearchByTime(benchmark::State& state)
{
    CLineTimes& times = WarmTimes();
    // The same seed and count as in FirstSearchByTime give the same 64 times, here searched with
    // the blocks already read.
    const std::vector<TimeMicros> picked = RandomTimes(64);
    std::size_t next = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(times.FirstLineAtOrAfter(picked[next++ % picked.size()]));
}

BENCHMARK(MemchrOverTheHead)->Unit(benchmark::kMicrosecond);
BENCHMARK(DetectTheFormat)->Unit(benchmark::kMicrosecond);
BENCHMARK(MemchrOverALine)->Unit(benchmark::kNanosecond);
BENCHMARK(TimeOfALine)->Unit(benchmark::kNanosecond);
BENCHMARK(MemchrOverTheLog)->Unit(benchmark::kMillisecond)->Iterations(5);
// In milliseconds like MemchrOverTheLog, its baseline; the later search is in nanoseconds like
// MemchrOverALine.
BENCHMARK(FirstSearchByTime)->Unit(benchmark::kMillisecond);
BENCHMARK(LaterSearchByTime)->Unit(benchmark::kNanosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Layout(); // the log is made before any benchmark times it
    // Each row holds a label, the benchmark measured and its baseline. The names are plain
    // strings, so renaming a function above means renaming it here.
    return RunAndPrintRatios({
        { "format of a log from its head", "DetectTheFormat", "MemchrOverTheHead" },
        { "time of a line after the first", "TimeOfALine", "MemchrOverALine" },
        { "first search by time in 3.9 M lines", "FirstSearchByTime", "MemchrOverTheLog" },
        { "later search by time in 3.9 M lines", "LaterSearchByTime", "MemchrOverALine" },
    });
}
