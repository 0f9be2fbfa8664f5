/*
 * Measures how long it takes to detect a log's kind, read a line's level and parse a JSON line
 * into fields, each as a ratio to a memchr pass over the same bytes. The inputs are function-local
 * statics built on first use: the ordinary lines and the JSON line come first, and the samples are
 * repeated from them. The benchmarks only read these shared inputs, and main builds them before it
 * starts the run.
 */
#include "fields/FieldTree.h"
#include "fields/JsonLine.h"
#include "fields/LineLevel.h"
#include "fields/LogKind.h"
#include "support/RatioReporter.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Ordinary lines of about 100 bytes in the usual formats, with levels in the usual places.
const std::vector<std::string>& OrdinaryLines()
{
    static const std::vector<std::string> lines = [] {
        // Every format must take exactly three ints in the order minute, second, number, because
        // one snprintf call serves them all.
        static constexpr std::array<const char*, 8> formats {
            "2024-06-11 10:%02d:%02d,123 INFO  [main] c.e.Service - request %d handled in 12 ms",
            "Jun 11 10:%02d:%02d web1 sshd[%d]: error: connection closed by remote host port 22",
            "[2024-06-11T10:%02d:%02dZ WARN  app::net] slow response from upstream id=%d retrying",
            "ts=2024-06-11T10:%02d:%02dZ level=debug msg=\"cache lookup\" key=user:%d hit=true",
            "12-25 10:%02d:%02d.123  1234  1235 I ActivityManager: start proc %d for activity x",
            "I0611 10:%02d:%02d.123456  1234 server.cc:42] accepted connection %d from 10.0.0.7",
            "2024/06/11 10:%02d:%02d [error] 12#0: *%d open() \"/srv/www/x\" failed (2: none)",
            "10:%02d:%02d.123 worker-7 finished batch %d without a level word in the header x",
        };
        // A fixed seed gives the same lines on each run of one build, so runs can be compared.
        std::mt19937 random(7);
        std::vector<std::string> made;
        char line[256];
        for (int i = 0; i < 1024; ++i) {
            std::snprintf(line, sizeof line, formats[random() % formats.size()],
                static_cast<int>(random() % 60), static_cast<int>(random() % 60),
                static_cast<int>(random() % 100000));
            made.emplace_back(line);
        }
        return made;
    }();
    return lines;
}

// A JSON line of about 300 bytes as a service writes it.
const std::string& JsonLine()
{
    // The pieces join into one JSON object without a line feed, which Sample adds itself.
    static const std::string line
        = R"({"time":"2024-06-11T10:00:00.123456Z","level":"info",)"
          R"("logger":"http.server","msg":"request handled",)"
          R"("request":{"method":"GET","path":"/api/v1/users/1234",)"
          R"("headers":{"host":"web1.example.org","user_agent":"curl/8.1"}},)"
          R"("status":200,"bytes":5123,"duration_ms":12.5,"cached":false,)"
          R"("tags":["api","v1"],"trace_id":"4bf92f3577b34da6a3ce929d0e0e4736"})";
    return line;
}

// The first LOG_KIND_SAMPLE_BYTES of a log made of one line repeated.
std::string Sample(const std::string& line)
{
    std::string sample;
    // The 1 counts the line feed, so only whole lines go in and the limit is never passed. With a
    // limit of 65536 and a 300-byte line, 217 rounds give 65317 bytes, and another 301 would not
    // fit. A line too long for the limit leaves the sample empty.
    while (sample.size() + line.size() + 1 <= LOG_KIND_SAMPLE_BYTES)
        sample += line + "\n";
    return sample;
}

const std::string& JsonSample()
{
    static const std::string sample = Sample(JsonLine());
    return sample;
}

const std::string& TextSample()
{
    // Which format this line has depends on the seed, and the whole sample then repeats it.
    static const std::string sample = Sample(OrdinaryLines()[0]);
    return sample;
}

// The baseline of each comparison: one memchr pass over the same bytes for a byte not there.
void MemchrPass(benchmark::State& state, const std::string& bytes)
{
    // Were the byte present, memchr would stop there and the baseline would look too cheap.
    for (auto _ : state)
        benchmark::DoNotOptimize(std::memchr(bytes.data(), '\x01', bytes.size()));
}

void MemchrOverJsonSample(benchmark::State& state)
{
    MemchrPass(state, JsonSample());
}

void DetectJsonLog(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(DetectLogKind(JsonSample()));
}

void MemchrOverTextSample(benchmark::State& state)
{
    MemchrPass(state, TextSample());
}

void DetectTextLog(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(DetectLogKind(TextSample()));
}

void MemchrPerOrdinaryLine(benchmark::State& state)
{
    const std::vector<std::string>& lines = OrdinaryLines();
    std::size_t next = 0;
    for (auto _ : state) {
        const std::string& line = lines[next++ % lines.size()];
        benchmark::DoNotOptimize(std::memchr(line.data(), '\x01', line.size()));
    }
}

void LevelPerOrdinaryLine(benchmark::State& state)
{
    const std::vector<std::string>& lines = OrdinaryLines();
    std::size_t next = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(LevelOfLine(lines[next++ % lines.size()]));
}

void MemchrOverJsonLine(benchmark::State& state)
{
    MemchrPass(state, JsonLine());
}

void ParseJsonLineIntoReusedTree(benchmark::State& state)
{
    // Made outside the loop, so its construction is not timed and each later parse gets the tree
    // as the one before left it.
    CFieldTree tree;
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseJsonLine(JsonLine(), tree));
}

// Each benchmark is registered under its function's name, which the strings in main must match.
BENCHMARK(MemchrOverJsonSample);
BENCHMARK(DetectJsonLog);
BENCHMARK(MemchrOverTextSample);
BENCHMARK(DetectTextLog);
BENCHMARK(MemchrPerOrdinaryLine);
BENCHMARK(LevelPerOrdinaryLine);
BENCHMARK(MemchrOverJsonLine);
BENCHMARK(ParseJsonLineIntoReusedTree);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Built here because DetectJsonLog and DetectTextLog fetch their sample inside the timed loop,
    // where a first call would add the building to the measurement, for instance when a filter
    // skips the baselines.
    OrdinaryLines();
    JsonSample();
    TextSample();
    return RunAndPrintRatios({
        { "kind of a JSON log from 64 KiB over memchr", "DetectJsonLog", "MemchrOverJsonSample" },
        { "kind of a text log from 64 KiB over memchr", "DetectTextLog", "MemchrOverTextSample" },
        { "level of a ~100-byte line over memchr", "LevelPerOrdinaryLine",
            "MemchrPerOrdinaryLine" },
        { "fields of a ~300-byte JSON line over memchr", "ParseJsonLineIntoReusedTree",
            "MemchrOverJsonLine" },
    });
}
