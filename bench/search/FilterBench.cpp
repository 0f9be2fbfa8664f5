// What a poll costs a filter that is already up to date, the search bar's and a log's filter
// stack: the new bytes are matched alone, so the cost follows the bytes appended, not the size
// of the log.
#include "search/FilterStack.h"
#include "search/SearchFilter.h"
#include "textstore/TextStore.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int32_t POLL_BYTES = 64 << 10;
const std::string PATTERN = "ERROR.*(queue|slow)";

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string MakeLog(std::size_t bytes)
{
    std::string log;
    log.reserve(bytes + 256);
    for (unsigned i = 0; log.size() < bytes; ++i) {
        log += "2026-12-24 03:00:00.000 [";
        log += i % 97 == 0 ? "ERROR" : "INFO ";
        log += "] worker-07: request handled for user session ";
        log += i % 5 == 0 ? "queue depth" : i % 7 == 0 ? "slow query" : "cache miss";
        log += " id=" + std::to_string(i) + "\n";
    }
    return log;
}

bool IsBusy(const CSearchFilter& filter)
{
    return filter.IsSearching();
}

bool IsBusy(const CFilterStack& stack)
{
    return stack.IsWorking();
}

template <class Filter> void WaitUntilDone(const Filter& filter)
{
    while (IsBusy(filter))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

void Start(CSearchFilter& filter)
{
    filter.SetPattern(PATTERN, PatternKind::Regex, true);
}

// Two rules as a user keeps them: noise hidden, errors of interest kept.
void Start(CFilterStack& stack)
{
    stack.SetRules({ { { FilterAction::Hide, "cache miss", PatternKind::Literal, true, true },
                         { FilterAction::ShowOnly, PATTERN, PatternKind::Regex, true, true } },
        2 });
}

// The filter's time for one poll of POLL_BYTES after the filter matched a log of logBytes.
template <class Filter> double PollSeconds(std::size_t logBytes, int polls)
{
    const std::string log = MakeLog(logBytes);
    const std::string poll = MakeLog(POLL_BYTES);
    CTextStore store;
    store.Append(log.data(), static_cast<std::int32_t>(log.size()));
    Filter filter(store);
    Start(filter);
    WaitUntilDone(filter);
    double seconds = 0;
    for (int i = 0; i < polls; ++i) {
        // The store's own append is not the filter's cost.
        filter.BeforeStoreChange();
        store.Append(poll.data(), static_cast<std::int32_t>(poll.size()));
        const Clock::time_point start = Clock::now();
        filter.AfterStoreChange();
        WaitUntilDone(filter);
        seconds += SecondsSince(start);
    }
    return seconds / polls;
}

// A poll's cost in a 512 MiB log against the same poll in a 4 MiB one: near 1 when the cost
// follows the appended bytes alone.
template <class Filter> void PollCostAgainstLogSize(benchmark::State& state)
{
    double big = 0;
    double small = 0;
    for (auto _ : state) {
        small = PollSeconds<Filter>(std::size_t { 4 } << 20, 200);
        big = PollSeconds<Filter>(std::size_t { 512 } << 20, 200);
        state.SetIterationTime(big);
    }
    state.counters["poll_us_4MiB"] = small * 1e6;
    state.counters["poll_us_512MiB"] = big * 1e6;
    state.counters["ratio_512MiB_to_4MiB"] = big / small;
}

// A poll against matching the whole 512 MiB log afresh: what matching the new bytes alone saves.
void PollAgainstFullSearch(benchmark::State& state)
{
    const std::string log = MakeLog(std::size_t { 512 } << 20);
    CTextStore store;
    store.Append(log.data(), static_cast<std::int32_t>(log.size()));
    double full = 0;
    for (auto _ : state) {
        CSearchFilter filter(store);
        const Clock::time_point start = Clock::now();
        filter.SetPattern(PATTERN, PatternKind::Regex, true);
        WaitUntilDone(filter);
        full = SecondsSince(start);
        state.SetIterationTime(full);
    }
    const double poll = PollSeconds<CSearchFilter>(std::size_t { 512 } << 20, 50);
    CSearchFilter filter(store);
    filter.SetPattern(PATTERN, PatternKind::Regex, true);
    WaitUntilDone(filter);
    state.counters["lines"] = store.LineCount;
    state.counters["matching"] = static_cast<double>(filter.Lines().size());
    state.counters["full_ms"] = full * 1e3;
    state.counters["ratio_poll_to_full"] = poll / full;
}

BENCHMARK(PollCostAgainstLogSize<CSearchFilter>)
    ->Name("PollCostAgainstLogSize")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// The same through a filter stack of two rules and context lines.
BENCHMARK(PollCostAgainstLogSize<CFilterStack>)
    ->Name("StackPollCostAgainstLogSize")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(PollAgainstFullSearch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
