// Opening a large log, against a counting read of the same page-cached file: read in 1 MiB
// pieces into one buffer, line feeds counted with memchr. Time and the open's peak resident
// memory above the idle process, both as ratios measured in the same run.
#include "document/SkimtrailDoc.h"
#include "support/ProcessStatus.h"
#include "support/RatioReporter.h"
#include "support/UsualLogFile.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr std::int64_t LOG_BYTES = std::int64_t { 256 } << 20;

const std::string& LogPath()
{
    static const std::string path = MakeUsualLogFile("bench", LOG_BYTES);
    return path;
}

constexpr std::size_t PIECE = std::size_t { 1 } << 20;

// The baseline: every byte read once and its line feeds counted; the line count.
std::int64_t CountLines()
{
    const int fd = ::open(LogPath().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const std::unique_ptr<char[]> buffer(new char[PIECE]);
    std::int64_t lines = 0;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.get(), PIECE);
        if (got <= 0)
            break;
        for (const char* p = buffer.get(); (p = static_cast<const char*>(std::memchr(p, '\n',
                                                static_cast<std::size_t>(buffer.get() + got - p))))
             != nullptr;
             ++p)
            ++lines;
    }
    ::close(fd);
    return lines;
}

void CountingRead(benchmark::State& state)
{
    for (auto _ : state) {
        const std::int64_t lines = CountLines();
        benchmark::DoNotOptimize(lines);
        if (lines < 1)
            state.SkipWithError("read failed");
    }
    state.SetBytesProcessed(state.iterations() * LOG_BYTES);
}

void OpenDocument(benchmark::State& state)
{
    const QString path = QString::fromStdString(LogPath());
    for (auto _ : state) {
        CSkimtrailDoc doc;
        doc.BackgroundAfterMs = 60000;
        if (!doc.OnOpenDocument(path) || doc.BytesRead < LOG_BYTES)
            state.SkipWithError("open failed");
        benchmark::DoNotOptimize(doc.Store.LineCount);
    }
    state.SetBytesProcessed(state.iterations() * LOG_BYTES);
}

BENCHMARK(CountingRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(OpenDocument)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// In a child process of its own, so that nothing of the benchmarks before counts: the peak
// resident memory of one open above the idle process, against file + 16 bytes per line.
void PrintPeakMemory()
{
    const std::int64_t lines = CountLines();
    int channel[2];
    if (lines < 1 || ::pipe(channel) != 0)
        return;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::int64_t figures[2] = { -1, -1 };
        // Resets the peak to what is resident now.
        if (std::FILE* clear = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", clear);
            std::fclose(clear);
        }
        figures[0] = StatusKiB("VmRSS");
        {
            CSkimtrailDoc doc;
            doc.BackgroundAfterMs = 60000;
            if (doc.OnOpenDocument(QString::fromStdString(LogPath())))
                figures[1] = StatusKiB("VmHWM");
        }
        const ssize_t written = ::write(channel[1], figures, sizeof(figures));
        ::_exit(written == sizeof(figures) ? 0 : 1);
    }
    ::close(channel[1]);
    std::int64_t figures[2] = { -1, -1 };
    const ssize_t got = ::read(channel[0], figures, sizeof(figures));
    ::close(channel[0]);
    ::waitpid(child, nullptr, 0);
    if (got != sizeof(figures) || figures[0] < 0 || figures[1] < 0)
        return;
    const double above = static_cast<double>(figures[1] - figures[0]) * 1024.0;
    const double ideal = static_cast<double>(LOG_BYTES) + 16.0 * static_cast<double>(lines);
    std::printf("peak resident memory of the open above idle: %.1f MiB / (file + 16 bytes per "
                "line = %.1f MiB) = %.2f\n",
        above / (1 << 20), ideal / (1 << 20), above / ideal);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    LogPath();
    const int status = RunAndPrintRatios({
        { "opening a 256 MiB log against a counting read", "OpenDocument", "CountingRead" },
    });
    PrintPeakMemory();
    std::filesystem::remove(LogPath());
    return status;
}
