// What opening a very large log costs in memory and in time: a 10 GiB log opened through the
// document (what it keeps resident against the file's size, and whether its first line is
// held), and the open of a 1 GiB log on fresh memory beside the same open once that memory
// was used and given back. Each runs in a fresh child process, so that no memory of this one
// is reused. Until the store compresses its older text, a 10 GiB log holds only its end.
#include "document/SkimtrailDoc.h"
#include "support/ProcessStatus.h"
#include "support/UsualLogFile.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int64_t MIB = std::int64_t { 1 } << 20;
constexpr std::int64_t HUGE_LOG = 10240 * MIB;
constexpr std::int64_t BIG_LOG = 1024 * MIB;
// Room left beside the huge log, so that the benchmark never fills the disk.
constexpr std::int64_t SPARE_ROOM = 4096 * MIB;

double KernelSeconds()
{
    rusage usage = {};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_stime.tv_usec) / 1e6;
}

// Runs measure in a child process; the figures it fills, or none when it failed.
template <std::size_t N>
bool InChild(const std::function<bool(double (&)[N])>& measure, double (&figures)[N])
{
    int channel[2];
    if (::pipe(channel) != 0)
        return false;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // A document hears its file's changes through the application's event loop.
        int argc = 1;
        char name[] = "whole_log_bench";
        char* argv[] = { name, nullptr };
        const QCoreApplication app(argc, argv);
        double measured[N] = {};
        const bool ok = measure(measured);
        const bool written
            = ok && ::write(channel[1], measured, sizeof(measured)) == sizeof(measured);
        ::_exit(written ? 0 : 1);
    }
    ::close(channel[1]);
    const ssize_t got = ::read(channel[0], figures, sizeof(figures));
    ::close(channel[0]);
    ::waitpid(child, nullptr, 0);
    return got == sizeof(figures);
}

// One open of the whole file: its wall and kernel seconds.
bool OpenTimed(CSkimtrailDoc& doc, const std::string& path, double& wall, double& kernel)
{
    doc.BackgroundAfterMs = 3'600'000;
    doc.MaxLogMiB = 2048;
    const double kernelBefore = KernelSeconds();
    const Clock::time_point start = Clock::now();
    if (!doc.OnOpenDocument(QString::fromStdString(path)))
        return false;
    wall = std::chrono::duration<double>(Clock::now() - start).count();
    kernel = KernelSeconds() - kernelBefore;
    return true;
}

void PrintHugeLogFigures()
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    const std::int64_t free = static_cast<std::int64_t>(std::filesystem::space(folder).available);
    if (free < HUGE_LOG + SPARE_ROOM) {
        std::printf("10 GiB log: skipped, %s has %.1f GiB free and the log needs %.1f GiB "
                    "beside %.1f GiB to spare\n",
            folder.c_str(), static_cast<double>(free) / (1024.0 * MIB),
            static_cast<double>(HUGE_LOG) / (1024.0 * MIB),
            static_cast<double>(SPARE_ROOM) / (1024.0 * MIB));
        return;
    }
    const std::string path = MakeUsualLogFile("whole-huge", HUGE_LOG);
    double figures[5] = {};
    const bool measured = InChild<5>(
        [&path](double(&out)[5]) {
            const std::int64_t idle = StatusKiB("VmRSS");
            CSkimtrailDoc doc;
            if (!OpenTimed(doc, path, out[0], out[1]))
                return false;
            out[2] = static_cast<double>(StatusKiB("VmRSS") - idle) * 1024.0;
            out[3] = static_cast<double>(doc.Store.DroppedLines);
            out[4] = static_cast<double>(doc.BytesRead);
            return true;
        },
        figures);
    std::filesystem::remove(path);
    if (!measured) {
        std::printf("10 GiB log: the open failed\n");
        return;
    }
    std::printf("10 GiB log opened, resident above idle: %.1f MiB / file %.1f MiB = %.2f "
                "(in %.1f s, %.1f s of it in the kernel)\n",
        figures[2] / MIB, figures[4] / MIB, figures[2] / figures[4], figures[0], figures[1]);
    if (figures[3] == 0)
        std::printf("10 GiB log: its first line is held\n");
    else
        std::printf("10 GiB log: its first line is not held; the first held is line %.0f\n",
            figures[3] + 1);
}

void PrintFreshAndWarmOpen()
{
    const std::string path = MakeUsualLogFile("whole-big", BIG_LOG);
    double figures[4] = {};
    // The first open touches memory the process never had; the second, after the first
    // document is gone, whatever of it the allocator kept.
    const bool measured = InChild<4>(
        [&path](double(&out)[4]) {
            {
                CSkimtrailDoc fresh;
                if (!OpenTimed(fresh, path, out[0], out[1]))
                    return false;
            }
            CSkimtrailDoc warm;
            return OpenTimed(warm, path, out[2], out[3]);
        },
        figures);
    std::filesystem::remove(path);
    if (!measured) {
        std::printf("1 GiB log: the open failed\n");
        return;
    }
    std::printf("1 GiB log, first open on fresh memory: %.2f s (kernel %.2f s) / a warm open "
                "%.2f s (kernel %.2f s) = %.2f\n",
        figures[0], figures[1], figures[2], figures[3], figures[0] / figures[2]);
}

} // namespace

int main()
{
    PrintFreshAndWarmOpen();
    PrintHugeLogFigures();
    return 0;
}
