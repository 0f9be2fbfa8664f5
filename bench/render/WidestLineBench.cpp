// What sizing the horizontal range costs in a log of 3.9 M lines: the first measure of the
// widest line (lines walked by their cells), with a tab in every line and without tabs,
// against counting the same text's line feeds with memchr, and a measure after one more line
// arrived against the same count (all in one unit, so that the ratios compare like with like).
#include "render/CellLayout.h"
#include "support/RatioReporter.h"
#include "textstore/TextStore.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr int LINES = 3'900'000;

void Fill(CTextStore& store, const char* level)
{
    std::string text;
    text.reserve(static_cast<std::size_t>(LINES) * 72);
    for (int i = 0; i < LINES; ++i)
        text += "2024-05-01T10:00:00.000Z " + std::string(level)
            + "[worker-3] request served id=" + std::to_string(i) + '\n';
    store.Append(text.data(), static_cast<std::int32_t>(text.size()));
}

// A tab in every line, so that every line of the longest length is walked.
const CTextStore& BigStore()
{
    static CTextStore store;
    if (store.LineCount == 0)
        Fill(store, "INFO\t");
    return store;
}

const CTextStore& BigStoreWithoutTabs()
{
    static CTextStore store;
    if (store.LineCount == 0)
        Fill(store, "INFO  ");
    return store;
}

SCellMetrics Metrics()
{
    static std::int32_t stops[60];
    for (int i = 0; i < 60; ++i)
        stops[i] = i * 8 * 4;
    SCellMetrics metrics;
    metrics.CharWidth = 8;
    metrics.TextX = 70;
    metrics.TabStops = stops;
    metrics.TabStopCount = 60;
    metrics.TabSpacing = 32;
    return metrics;
}

void CountingRead(benchmark::State& state)
{
    const CTextStore& store = BigStore();
    for (auto _ : state) {
        std::int64_t count = 0;
        const std::string_view held = store.TextRange(0, store.TextSize());
        const char* p = held.data();
        const char* end = p + held.size();
        while ((p = static_cast<const char*>(std::memchr(p, '\n', end - p))) != nullptr) {
            ++count;
            ++p;
        }
        benchmark::DoNotOptimize(count);
    }
}

// Each iteration measures the store afresh, as the first paint of a log does.
void MeasureFirst(benchmark::State& state, const CTextStore& store)
{
    const SCellMetrics metrics = Metrics();
    for (auto _ : state) {
        CWidestLine widest;
        benchmark::DoNotOptimize(widest.Measure(store, metrics));
    }
}

void FirstMeasure(benchmark::State& state)
{
    MeasureFirst(state, BigStore());
}

void FirstMeasureWithoutTabs(benchmark::State& state)
{
    MeasureFirst(state, BigStoreWithoutTabs());
}

void MeasureOfOneMoreLine(benchmark::State& state)
{
    // The store is the same, so each measure after the first walks only the last line, as
    // a paint after a poll that brought one line does.
    const CTextStore& store = BigStore();
    const SCellMetrics metrics = Metrics();
    CWidestLine widest;
    widest.Measure(store, metrics);
    for (auto _ : state)
        benchmark::DoNotOptimize(widest.Measure(store, metrics));
}

BENCHMARK(CountingRead)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(FirstMeasure)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(FirstMeasureWithoutTabs)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(MeasureOfOneMoreLine)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    return RunAndPrintRatios({
        { "first widest-line measure of 3.9 M lines against a counting read", "FirstMeasure",
            "CountingRead" },
        { "the same without tabs against a counting read", "FirstMeasureWithoutTabs",
            "CountingRead" },
        { "measure after one more line against a counting read of all", "MeasureOfOneMoreLine",
            "CountingRead" },
    });
}
