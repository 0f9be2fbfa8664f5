#include "textstore/LineBreaks.h"
#include "textstore/TextStore.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t MIB = std::size_t { 1 } << 20;
constexpr std::size_t LOG_SIZE = 256 * MIB;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A log as services write it: a timestamp, a level (mostly INFO), a component and a message
// of a varying number of words, so lines run from about 60 to 250 bytes.
std::string MakeLog()
{
    static constexpr std::array<const char*, 16> words { "request", "handled", "for", "user",
        "session", "cache", "miss", "retrying", "connection", "closed", "payload", "bytes", "queue",
        "depth", "timeout", "ok" };
    static constexpr std::array<const char*, 6> components { "http", "db-pool", "scheduler", "auth",
        "worker-07", "storage" };
    std::mt19937 random(12345);
    std::string log;
    log.reserve(LOG_SIZE + 4096);
    long millis = 0;
    char line[512];
    while (log.size() < LOG_SIZE) {
        millis += static_cast<long>(random() % 250);
        const unsigned level = static_cast<unsigned>(random() % 100);
        const char* levelName = level < 95 ? "INFO "
            : level < 98                   ? "DEBUG"
            : level < 99                   ? "WARN "
                                           : "ERROR";
        int used = std::snprintf(line, sizeof line,
            "2024-06-11 %02ld:%02ld:%02ld.%03ld [%s] %s:", millis / 3'600'000 % 24,
            millis / 60'000 % 60, millis / 1000 % 60, millis % 1000, levelName,
            components[random() % components.size()]);
        const int wordCount = 3 + static_cast<int>(random() % 28);
        for (int i = 0; i < wordCount; ++i) {
            used += std::snprintf(line + used, sizeof line - static_cast<std::size_t>(used), " %s",
                words[random() % words.size()]);
        }
        used += std::snprintf(line + used, sizeof line - static_cast<std::size_t>(used), " id=%u\n",
            static_cast<unsigned>(random()));
        log.append(line, static_cast<std::size_t>(used));
    }
    return log;
}

const std::string& Log()
{
    static const std::string log = MakeLog();
    return log;
}

// The whole log in one store, shared by the searches.
CTextStore& LoadedStore()
{
    static const std::unique_ptr<CTextStore> store = [] {
        auto loaded = std::make_unique<CTextStore>();
        loaded->Append(Log().data(), static_cast<std::int32_t>(Log().size()));
        return loaded;
    }();
    return *store;
}

double TimeIndexing(const std::string& log)
{
    const Clock::time_point start = Clock::now();
    {
        CTextStore store;
        store.Append(log.data(), static_cast<std::int32_t>(log.size()));
        benchmark::DoNotOptimize(store.LineCount);
    }
    return SecondsSince(start);
}

// What indexing cannot beat: a fresh block, one copy, one memchr walk over the line feeds.
double TimeCopyAndCount(const std::string& log)
{
    const Clock::time_point start = Clock::now();
    {
        const auto copy = std::make_unique_for_overwrite<char[]>(log.size());
        std::memcpy(copy.get(), log.data(), log.size());
        std::size_t lines = 0;
        const char* end = copy.get() + log.size();
        for (const char* p = copy.get();
             (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))))
             != nullptr;
             ++p) {
            ++lines;
        }
        benchmark::DoNotOptimize(lines);
    }
    return SecondsSince(start);
}

void ReportRatio(benchmark::State& state, double subject, double baseline, const char* name)
{
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["subject_ms"] = subject * 1000 / iterations;
    state.counters["baseline_ms"] = baseline * 1000 / iterations;
    state.counters[name] = subject / baseline;
}

void IndexingVsCopyAndCount(benchmark::State& state)
{
    const std::string& log = Log();
    double subject = 0;
    double baseline = 0;
    for (auto _ : state) {
        baseline += TimeCopyAndCount(log);
        const double seconds = TimeIndexing(log);
        subject += seconds;
        state.SetIterationTime(seconds);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * log.size()));
    ReportRatio(state, subject, baseline, "ratio");
}

std::size_t MemchrCount(const char* begin, const char* end)
{
    std::size_t lines = 0;
    for (const char* p = begin;
         (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))))
         != nullptr;
         ++p) {
        ++lines;
    }
    return lines;
}

// The first read of a file: bytes land in the room the store reserved (the copy stands for the
// read), then one commit indexes them. Against a fresh block, one copy and a memchr count; the
// commit alone against the memchr count alone.
void InPlaceAppendVsCopyAndCount(benchmark::State& state)
{
    const std::string& log = Log();
    double subject = 0;
    double baseline = 0;
    double commit = 0;
    double count = 0;
    for (auto _ : state) {
        baseline += TimeCopyAndCount(log);
        Clock::time_point start = Clock::now();
        {
            CTextStore store;
            char* room = store.ReserveAppend(static_cast<std::int32_t>(log.size()));
            std::memcpy(room, log.data(), log.size());
            const Clock::time_point committing = Clock::now();
            store.CommitAppend(static_cast<std::int32_t>(log.size()));
            commit += SecondsSince(committing);
            benchmark::DoNotOptimize(store.LineCount);

            const Clock::time_point counting = Clock::now();
            benchmark::DoNotOptimize(MemchrCount(log.data(), log.data() + log.size()));
            count += SecondsSince(counting);
            start += Clock::now() - counting;
        }
        const double seconds = SecondsSince(start);
        subject += seconds;
        state.SetIterationTime(seconds);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * log.size()));
    ReportRatio(state, subject, baseline, "ratio");
    state.counters["commit_over_memchr_count"] = commit / count;
    state.counters["cores"] = std::thread::hardware_concurrency();
}

// Counting the lines of a skipped head with the machine's cores, against one memchr walk.
void CountTerminatorsVsMemchr(benchmark::State& state)
{
    const std::string& log = Log();
    const textstore::Terminator lf { { '\n', 0 }, 1 };
    double subject = 0;
    double baseline = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(MemchrCount(log.data(), log.data() + log.size()));
        baseline += SecondsSince(start);
        start = Clock::now();
        benchmark::DoNotOptimize(textstore::CountTerminators(log.data(), log.size(), lf));
        const double seconds = SecondsSince(start);
        subject += seconds;
        state.SetIterationTime(seconds);
    }
    ReportRatio(state, subject, baseline, "ratio_to_memchr");
    state.counters["cores"] = std::thread::hardware_concurrency();
}

// A log that keeps growing past a cap: 1 MiB polls, the oldest quarter of the cap dropped
// whenever the cap is passed. Once the store is full, the last tenth of ten caps' worth of
// appends must cost per MiB what the first did; capped_over_uncapped compares that cost with
// the appends that filled the store.
void CappedAppendsStayFlat(benchmark::State& state)
{
    const std::string& log = Log();
    constexpr std::size_t PIECE = MIB;
    constexpr std::int32_t CAP = 64 << 20;
    constexpr std::size_t TIMED = 10 * static_cast<std::size_t>(CAP);
    constexpr std::size_t TENTH = TIMED / 10;
    TimeIndexing(log); // memory touched once, as in SmallAppendsStayFlat
    double first = 0;
    double last = 0;
    double filling = 0;
    for (auto _ : state) {
        CTextStore store;
        std::size_t at = 0;
        const auto appendPiece = [&] {
            if (at + PIECE > log.size()) {
                at = 0;
            }
            store.Append(log.data() + at, static_cast<std::int32_t>(PIECE));
            at += PIECE;
            if (store.TextSize() > CAP) {
                store.DropOldest(store.TextSize() - CAP + CAP / 4);
            }
        };
        Clock::time_point start = Clock::now();
        for (std::size_t done = 0; done < static_cast<std::size_t>(CAP); done += PIECE) {
            appendPiece();
        }
        filling += SecondsSince(start);
        start = Clock::now();
        double firstTenth = 0;
        double lastStart = 0;
        for (std::size_t done = 0; done < TIMED; done += PIECE) {
            if (done == TENTH) {
                firstTenth = SecondsSince(start);
            } else if (done == TIMED - TENTH) {
                lastStart = SecondsSince(start);
            }
            appendPiece();
        }
        const double total = SecondsSince(start);
        first += firstTenth;
        last += total - lastStart;
        state.SetIterationTime(total);
        benchmark::DoNotOptimize(store.DroppedLines);
    }
    const auto iterations = static_cast<double>(state.iterations());
    const double tenthMib = static_cast<double>(TENTH) / MIB;
    const double firstPerMib = first * 1000 / iterations / tenthMib;
    const double lastPerMib = last * 1000 / iterations / tenthMib;
    state.counters["first_ms_per_MiB"] = firstPerMib;
    state.counters["last_ms_per_MiB"] = lastPerMib;
    state.counters["last_over_first"] = lastPerMib / firstPerMib;
    state.counters["capped_over_uncapped"]
        = (first + last) / 2 / (filling / static_cast<double>(CAP) * static_cast<double>(TENTH));
}

// The log as a poll delivers it, 100 bytes at a time: the last tenth must cost what the first did.
void SmallAppendsStayFlat(benchmark::State& state)
{
    const std::string& log = Log();
    constexpr std::size_t PIECE = 100;
    const std::size_t tenth = log.size() / 10 / PIECE * PIECE;
    const std::size_t lastFrom = (log.size() - tenth) / PIECE * PIECE;
    // Memory the process has not used yet costs more to touch the first time (in a virtual
    // machine, far more with huge pages): touch it once, so that the tenths compare the store.
    TimeIndexing(log);
    double first = 0;
    double last = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        CTextStore store;
        double firstTenth = 0;
        double lastStart = 0;
        for (std::size_t at = 0; at < log.size(); at += PIECE) {
            if (at == tenth) {
                firstTenth = SecondsSince(start);
            } else if (at == lastFrom) {
                lastStart = SecondsSince(start);
            }
            store.Append(
                log.data() + at, static_cast<std::int32_t>(std::min(PIECE, log.size() - at)));
        }
        const double total = SecondsSince(start);
        first += firstTenth;
        last += total - lastStart;
        state.SetIterationTime(total);
    }
    const auto iterations = static_cast<double>(state.iterations());
    const double firstPerMib = first * 1000 / iterations / (static_cast<double>(tenth) / MIB);
    const double lastPerMib
        = last * 1000 / iterations / (static_cast<double>(log.size() - lastFrom) / MIB);
    state.counters["first_ms_per_MiB"] = firstPerMib;
    state.counters["last_ms_per_MiB"] = lastPerMib;
    state.counters["last_over_first"] = lastPerMib / firstPerMib;
}

// A forward search that finds nothing walks the whole text, like memmem of the same bytes.
void ForwardSearchVsMemmem(benchmark::State& state, const std::string& text)
{
    CTextStore& store = LoadedStore();
    double subject = 0;
    double baseline = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(memmem(store.TextRange(0, store.TextSize()).data(),
            static_cast<std::size_t>(store.TextSize()), text.data(), text.size()));
        baseline += SecondsSince(start);

        start = Clock::now();
        store.SetSelection(0, 0);
        benchmark::DoNotOptimize(store.Search(text, FIND_NEXT | FIND_FORWARD, nullptr));
        const double seconds = SecondsSince(start);
        subject += seconds;
        state.SetIterationTime(seconds);
    }
    ReportRatio(state, subject, baseline, "ratio_to_memmem");
}

// Tagging a hit on nearly every line (95% of lines say INFO) against indexing the same bytes.
void TagAllVsIndexing(benchmark::State& state)
{
    CTextStore& store = LoadedStore();
    double subject = 0;
    double baseline = 0;
    for (auto _ : state) {
        baseline += TimeIndexing(Log());
        const Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(store.Search("Info", FIND_TAG_ALL, nullptr));
        const double seconds = SecondsSince(start);
        subject += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["tagged_share"]
        = static_cast<double>(store.CountMarked(MARK_TAG)) / static_cast<double>(store.LineCount);
    ReportRatio(state, subject, baseline, "ratio_to_indexing");
}

BENCHMARK(IndexingVsCopyAndCount)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(InPlaceAppendVsCopyAndCount)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(CountTerminatorsVsMemchr)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(CappedAppendsStayFlat)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SmallAppendsStayFlat)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(ForwardSearchVsMemmem, RareFirstByte, std::string("#zqx"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(ForwardSearchVsMemmem, CommonFirstByte, std::string(" zqx"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(TagAllVsIndexing)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
