// The text a copy makes of a 256 MiB selection (line breaks made line feeds, UTF-8 checked)
// against the plainest copy of the same bytes into a string.
#include "render/SelectionText.h"
#include "support/RatioReporter.h"
#include "textstore/TextStore.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr std::int64_t SELECTION_BYTES = std::int64_t { 256 } << 20;

// CRLF log lines of ~90 bytes, every fourth with accented and wide characters.
std::unique_ptr<CTextStore> MakeStore()
{
    std::string text;
    text.reserve(static_cast<std::size_t>(SELECTION_BYTES) + 256);
    char line[160];
    for (int i = 0; static_cast<std::int64_t>(text.size()) < SELECTION_BYTES; ++i) {
        const char* message = i % 4 == 0 ? "r\xC3\xA9ponse \xE8\xAF\xB7\xE6\xB1\x82 served"
                                         : "request served from cache";
        const int size = std::snprintf(line, sizeof line,
            "2024-05-01T10:%02d:%02d.%03dZ INFO  [worker-%d] %s id=%d took=%dms\r\n", i % 60,
            (i * 7) % 60, i % 1000, i % 16, message, i * 31, i % 97);
        text.append(line, static_cast<std::size_t>(size));
    }
    auto store = std::make_unique<CTextStore>();
    store->Append(text.data(), static_cast<std::int32_t>(text.size()));
    return store;
}

const CTextStore& Store()
{
    static const auto store = MakeStore();
    return *store;
}

void CopySelectedText(benchmark::State& state)
{
    const CTextStore& store = Store();
    for (auto _ : state) {
        const std::string text = SelectedText(store, 0, store.TextSize() - 1);
        benchmark::DoNotOptimize(text.data());
    }
}

// The baseline: the same bytes copied into a string as they are.
void CopyBytes(benchmark::State& state)
{
    const CTextStore& store = Store();
    for (auto _ : state) {
        const std::string text(store.TextRange(0, store.TextSize()));
        benchmark::DoNotOptimize(text.data());
    }
}

BENCHMARK(CopyBytes)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(CopySelectedText)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Store();
    return RunAndPrintRatios({
        { "copy text of 256 MiB over a plain copy of its bytes", "CopySelectedText", "CopyBytes" },
    });
}
