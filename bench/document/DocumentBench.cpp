// Opening a large log, against the plain read() of the same file into memory.
#include "document/SkimtrailDoc.h"
#include "support/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::int64_t LOG_BYTES = std::int64_t { 256 } << 20;

// A log of the usual shape: time stamp, level, thread, message of varying length.
std::string MakeLogFile()
{
    const auto path = std::filesystem::temp_directory_path()
        / ("skimtrail-bench-" + std::to_string(::getpid()) + ".log");
    std::ofstream out(path, std::ios::binary);
    static const char* const levels[] = { "INFO ", "DEBUG", "WARN ", "ERROR", "TRACE" };
    static const char* const messages[] = { "request served", "cache miss for key",
        "connection from 10.0.4.17 accepted, negotiating protocol version 3",
        "retrying upstream call after timeout", "flushed write-ahead log segment to disk" };
    std::int64_t written = 0;
    char line[256];
    for (std::uint32_t i = 0; written < LOG_BYTES; ++i) {
        const int length = std::snprintf(line, sizeof(line),
            "2024-05-01T%02u:%02u:%02u.%03uZ %s [worker-%u] %s id=%u took=%ums\n",
            (i / 3600000) % 24, (i / 60000) % 60, (i / 1000) % 60, i % 1000, levels[i % 5], i % 16,
            messages[(i * 7) % 5], i * 2654435761U, i % 997);
        out.write(line, length);
        written += length;
    }
    return path.string();
}

const std::string& LogPath()
{
    static const std::string path = MakeLogFile();
    return path;
}

void PlainRead(benchmark::State& state)
{
    for (auto _ : state) {
        const int fd = ::open(LogPath().c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info
        {
        };
        ::fstat(fd, &info);
        const auto size = static_cast<std::size_t>(info.st_size);
        const std::unique_ptr<char[]> buffer(new char[size]);
        std::size_t done = 0;
        while (done < size) {
            const ssize_t got = ::read(fd, buffer.get() + done, size - done);
            if (got <= 0)
                break;
            done += static_cast<std::size_t>(got);
        }
        ::close(fd);
        benchmark::DoNotOptimize(buffer.get());
        if (done != size)
            state.SkipWithError("short read");
    }
    state.SetBytesProcessed(state.iterations() * LOG_BYTES);
}

void OpenDocument(benchmark::State& state)
{
    const QString path = QString::fromStdString(LogPath());
    for (auto _ : state) {
        CSkimtrailDoc doc;
        if (!doc.OnOpenDocument(path) || doc.BytesRead < LOG_BYTES)
            state.SkipWithError("open failed");
        benchmark::DoNotOptimize(doc.Store.Text);
    }
    state.SetBytesProcessed(state.iterations() * LOG_BYTES);
}

BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(OpenDocument)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    LogPath();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("opening a 256 MiB log against a plain read", "OpenDocument", "PlainRead");
    std::filesystem::remove(LogPath());
    benchmark::Shutdown();
    return 0;
}
