// Merging four logs of 64 MiB each (3.7 M lines in all, each log in a time format of its own)
// into one merged store, against reading the four logs into their documents; and a full-HD frame
// of a merged log (the log of each line in the gutter) against the same frame of one log.
#include "document/SkimtrailDoc.h"
#include "merge/MergeFeed.h"
#include "merge/MergedLines.h"
#include "render/LogRenderer.h"
#include "support/OffscreenEnvironment.h"
#include "support/RatioReporter.h"
#include "textstore/TextStore.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::int64_t LOG_BYTES = std::int64_t { 64 } << 20;
constexpr int LOGS = 4;

// Line i of log `log`: a stamp in the log's own format, every log a few lines a second, then a
// message of the usual length.
int MakeLine(char* line, std::size_t size, int log, std::uint32_t i)
{
    static const char* const MONTHS[]
        = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    const std::time_t at = 1'777'000'000 + static_cast<std::time_t>(i / (7 + log));
    std::tm t {};
    gmtime_r(&at, &t);
    const unsigned ms = (i * 37u + static_cast<unsigned>(log) * 11u) % 1000u;
    const char* message = "INFO [w-3] request served id=4711 took=12ms";
    switch (log) {
    case 0:
        return std::snprintf(line, size, "%04d-%02d-%02dT%02d:%02d:%02d.%03uZ %s\n",
            t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, ms, message);
    case 1:
        return std::snprintf(line, size, "%04d-%02d-%02d %02d:%02d:%02d,%03u %s\n",
            t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, ms, message);
    case 2:
        return std::snprintf(line, size, "%s %2d %02d:%02d:%02d web1 app[42]: %s\n",
            MONTHS[t.tm_mon], t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, message);
    default:
        return std::snprintf(line, size, "[%02d/%s/%04d:%02d:%02d:%02d +0000] %s\n", t.tm_mday,
            MONTHS[t.tm_mon], t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec, message);
    }
}

std::string MakeLogFile(int log)
{
    const auto path = std::filesystem::temp_directory_path()
        / ("skimtrail-merge-bench-" + std::to_string(::getpid()) + "-" + std::to_string(log)
            + ".log");
    std::ofstream out(path, std::ios::binary);
    std::int64_t written = 0;
    char line[256];
    for (std::uint32_t i = 0; written < LOG_BYTES; ++i) {
        const int length = MakeLine(line, sizeof line, log, i);
        out.write(line, length);
        written += length;
    }
    return path.string();
}

const std::array<std::string, LOGS>& LogPaths()
{
    static const std::array<std::string, LOGS> paths
        = { MakeLogFile(0), MakeLogFile(1), MakeLogFile(2), MakeLogFile(3) };
    return paths;
}

std::vector<std::unique_ptr<CSkimtrailDoc>> ReadLogs()
{
    std::vector<std::unique_ptr<CSkimtrailDoc>> documents;
    for (const std::string& path : LogPaths()) {
        documents.push_back(std::make_unique<CSkimtrailDoc>());
        documents.back()->BackgroundAfterMs = 600000;
        if (!documents.back()->OnOpenDocument(QString::fromStdString(path)))
            documents.clear();
    }
    return documents;
}

// The baseline: the four logs read into their documents.
void ReadFourLogs(benchmark::State& state)
{
    for (auto _ : state) {
        const auto documents = ReadLogs();
        if (documents.size() != LOGS)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(documents.data());
    }
}

// The four logs read once; each iteration opens their merge as Merge Logs does: the merged
// lines handed over by the merge's feed into a document of their own.
void MergeFourLogs(benchmark::State& state)
{
    const auto documents = ReadLogs();
    std::vector<MergeSource> sources;
    std::int64_t lines = 0;
    for (const auto& document : documents) {
        sources.push_back({ document.get(), 0 });
        lines += document->Store.LineCount - 1;
    }
    for (auto _ : state) {
        CSkimtrailDoc merged;
        merged.BackgroundAfterMs = 600000;
        if (!merged.OpenFeed(std::make_unique<CMergeFeed>(sources,
                                 std::make_shared<CMergedLines>(std::vector<std::string>(LOGS))),
                CMergeFeed::NameOf(sources), MergeKind())
            || merged.Store.LineCount - 1 != lines)
            state.SkipWithError("merge failed");
        benchmark::DoNotOptimize(merged.Store.LineCount);
    }
    state.counters["lines"] = static_cast<double>(lines);
}

constexpr int FRAME_WIDTH = 1920;
constexpr int FRAME_HEIGHT = 1080;
constexpr int FRAME_LINES = 100;

// A store of the frame's lines, four logs' lines in turn, whose fade is over.
const CTextStore& FrameStore()
{
    static const auto store = [] {
        std::string text;
        char line[256];
        for (int i = 0; i < FRAME_LINES; ++i)
            text.append(line,
                static_cast<std::size_t>(
                    MakeLine(line, sizeof line, i % LOGS, static_cast<std::uint32_t>(i))));
        auto made = std::make_unique<CTextStore>();
        made->Append(text.data(), static_cast<std::int32_t>(text.size()));
        while (made->TickFade()) { }
        return made;
    }();
    return *store;
}

void PaintFrames(benchmark::State& state, bool merged)
{
    CLogRenderer renderer;
    renderer.ComputeFadeGradient();
    if (merged) {
        auto lines = std::make_shared<CMergedLines>(std::vector<std::string> {
            "/var/log/app.log", "/var/log/db.log", "web1:/var/log/syslog", "access.log" });
        LineOrigins origins;
        for (int i = 0; i < FRAME_LINES; ++i)
            origins.push_back({ static_cast<std::uint32_t>(i % LOGS), i / LOGS });
        lines->Add(std::move(origins));
        renderer.ShowOrigins(lines);
    }
    QImage frame(FRAME_WIDTH, FRAME_HEIGHT, QImage::Format_RGB32);
    QPainter painter(&frame);
    for (auto _ : state) {
        renderer.Paint(painter, frame.rect(), FrameStore());
        benchmark::DoNotOptimize(frame.constBits());
    }
}

void PaintFrameOfOneLog(benchmark::State& state)
{
    PaintFrames(state, false);
}
void PaintMergedFrame(benchmark::State& state)
{
    PaintFrames(state, true);
}

BENCHMARK(ReadFourLogs)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(MergeFourLogs)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(PaintFrameOfOneLog)->Unit(benchmark::kMicrosecond);
BENCHMARK(PaintMergedFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    const OffscreenEnvironment environment;
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    LogPaths();
    const int status = RunAndPrintRatios({
        { "merging four 64 MiB logs against reading them", "MergeFourLogs", "ReadFourLogs" },
        { "a merged frame against a frame of one log", "PaintMergedFrame", "PaintFrameOfOneLog" },
    });
    for (const std::string& path : LogPaths())
        std::filesystem::remove(path);
    return status;
}
