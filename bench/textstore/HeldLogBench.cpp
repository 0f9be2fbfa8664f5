// What holding a large log costs: the resident memory of a 1 GiB page-cached log opened
// through the document (against the file's size, first open in a fresh process, with its time
// against a counting read), the open of 256 MiB against a counting read, the append of one
// 64 KiB poll against copying and counting it, and a frame painted in the oldest text against
// one in the newest. Ratios are measured in the same run.
#include "document/SkimtrailDoc.h"
#include "render/LogRenderer.h"
#include "support/OffscreenEnvironment.h"
#include "support/ProcessStatus.h"
#include "support/RatioReporter.h"
#include "support/UsualLogFile.h"
#include "textstore/TextStore.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int64_t MIB = std::int64_t { 1 } << 20;
constexpr std::int64_t BIG_LOG = 1024 * MIB;
constexpr std::int64_t OPENED_LOG = 256 * MIB;
constexpr std::size_t POLL = 64 << 10;
constexpr std::size_t PIECE = std::size_t { 1 } << 20;

const std::string& BigLogPath()
{
    static const std::string path = MakeUsualLogFile("held-big", BIG_LOG);
    return path;
}

const std::string& OpenedLogPath()
{
    static const std::string path = MakeUsualLogFile("held-opened", OPENED_LOG);
    return path;
}

// The baseline of an open: every byte read once and its line feeds counted; the line count.
std::int64_t CountLines(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const auto buffer = std::make_unique_for_overwrite<char[]>(PIECE);
    std::int64_t lines = 0;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.get(), PIECE);
        if (got <= 0)
            break;
        const char* end = buffer.get() + got;
        for (const char* p = buffer.get();
             (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))))
             != nullptr;
             ++p)
            ++lines;
    }
    ::close(fd);
    return lines;
}

bool OpenWhole(CSkimtrailDoc& doc, const std::string& path, std::int64_t bytes)
{
    doc.BackgroundAfterMs = 600000;
    doc.MaxLogMiB = 2048;
    return doc.OnOpenDocument(QString::fromStdString(path)) && doc.BytesRead >= bytes;
}

void CountingRead(benchmark::State& state)
{
    for (auto _ : state) {
        if (CountLines(OpenedLogPath()) < 1)
            state.SkipWithError("read failed");
    }
}

void OpenDocument(benchmark::State& state)
{
    for (auto _ : state) {
        CSkimtrailDoc doc;
        if (!OpenWhole(doc, OpenedLogPath(), OPENED_LOG))
            state.SkipWithError("open failed");
        benchmark::DoNotOptimize(doc.Store.LineCount);
    }
}

// The 256 MiB log held, as a view sees it once the fade is over.
CSkimtrailDoc& HeldDocument()
{
    static const std::unique_ptr<CSkimtrailDoc> doc = [] {
        auto opened = std::make_unique<CSkimtrailDoc>();
        OpenWhole(*opened, OpenedLogPath(), OPENED_LOG);
        while (opened->Store.TickFade()) { }
        return opened;
    }();
    return *doc;
}

const std::string& Poll()
{
    static const std::string poll = [] {
        std::string text;
        while (text.size() < POLL)
            text += "2024-05-01T12:00:00.000Z INFO  [worker-3] request served took=12ms\n";
        text.resize(POLL);
        return text;
    }();
    return poll;
}

void CopyAndCountPoll(benchmark::State& state)
{
    const std::string& poll = Poll();
    const auto copy = std::make_unique_for_overwrite<char[]>(POLL);
    for (auto _ : state) {
        std::memcpy(copy.get(), poll.data(), POLL);
        benchmark::DoNotOptimize(copy.get());
        std::size_t lines = 0;
        const char* end = copy.get() + POLL;
        for (const char* p = copy.get();
             (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))))
             != nullptr;
             ++p)
            ++lines;
        benchmark::DoNotOptimize(lines);
    }
}

// One poll appended to the held log; a fixed count of them, so that the log grows by 128 MiB.
void AppendPoll(benchmark::State& state)
{
    CTextStore& store = HeldDocument().Store;
    const std::string& poll = Poll();
    for (auto _ : state) {
        if (!store.Append(poll.data(), static_cast<std::int32_t>(POLL)))
            state.SkipWithError("append failed");
    }
}

void PaintFrameAt(benchmark::State& state, bool oldest)
{
    const CTextStore& store = HeldDocument().Store;
    CLogRenderer renderer;
    renderer.ComputeFadeGradient();
    PaintInput input;
    input.FirstLine = oldest ? 1000 : store.LineCount - 100;
    QImage frame(1920, 1080, QImage::Format_RGB32);
    QPainter painter(&frame);
    for (auto _ : state) {
        renderer.Paint(painter, frame.rect(), store, input);
        benchmark::DoNotOptimize(frame.constBits());
    }
}

void PaintNewestFrame(benchmark::State& state)
{
    PaintFrameAt(state, false);
}

void PaintOldestFrame(benchmark::State& state)
{
    PaintFrameAt(state, true);
}

BENCHMARK(CountingRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(OpenDocument)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(CopyAndCountPoll)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(AppendPoll)->Unit(benchmark::kMicrosecond)->Iterations(2048);
BENCHMARK(PaintNewestFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(PaintOldestFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// In a fresh child process, so that no memory of this one is reused: the 1 GiB log opened
// whole, what it keeps resident above the idle process, and how long the open took.
void PrintBigLogFigures()
{
    // The file was just written: read it once, so that the timed read finds it page-cached.
    if (CountLines(BigLogPath()) < 1)
        return;
    const Clock::time_point reading = Clock::now();
    CountLines(BigLogPath());
    const double readSeconds = SecondsSince(reading);
    int channel[2];
    if (::pipe(channel) != 0)
        return;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        double figures[2] = { -1, -1 };
        const std::int64_t idle = StatusKiB("VmRSS");
        const Clock::time_point opening = Clock::now();
        CSkimtrailDoc doc;
        if (OpenWhole(doc, BigLogPath(), BIG_LOG)) {
            figures[0] = SecondsSince(opening);
            figures[1] = static_cast<double>(StatusKiB("VmRSS") - idle) * 1024.0;
        }
        const ssize_t written = ::write(channel[1], figures, sizeof(figures));
        ::_exit(written == sizeof(figures) ? 0 : 1);
    }
    ::close(channel[1]);
    double figures[2] = { -1, -1 };
    const ssize_t got = ::read(channel[0], figures, sizeof(figures));
    ::close(channel[0]);
    ::waitpid(child, nullptr, 0);
    if (got != sizeof(figures) || figures[0] < 0)
        return;
    std::printf("1 GiB log held, resident above idle: %.1f MiB / file %.1f MiB = %.2f\n",
        figures[1] / MIB, static_cast<double>(BIG_LOG) / MIB,
        figures[1] / static_cast<double>(BIG_LOG));
    std::printf(
        "1 GiB log, first open in a fresh process: %.2f s / a counting read %.2f s = %.2f\n",
        figures[0], readSeconds, figures[0] / readSeconds);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    PrintBigLogFigures();
    std::filesystem::remove(BigLogPath());
    const OffscreenEnvironment environment;
    QGuiApplication app(argc, argv);
    OpenedLogPath();
    const int status = RunAndPrintRatios({
        { "opening a 256 MiB log against a counting read", "OpenDocument", "CountingRead" },
        { "appending a 64 KiB poll against copying and counting it", "AppendPoll",
            "CopyAndCountPoll" },
        { "a frame in the oldest text against one in the newest", "PaintOldestFrame",
            "PaintNewestFrame" },
    });
    std::filesystem::remove(OpenedLogPath());
    return status;
}
