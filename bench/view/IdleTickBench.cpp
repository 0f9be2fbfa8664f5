// What an idle log window costs per 100 ms tick of its clock (read and fade, nothing new,
// nothing fading), against the bare open, fstat and close of the same file that any read must
// make.
#include "document/SkimtrailDoc.h"
#include "logwindow/LogWindow.h"
#include "support/OffscreenEnvironment.h"
#include "support/RatioReporter.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString g_logPath;

void BareStat(benchmark::State& state)
{
    const QByteArray path = QFile::encodeName(g_logPath);
    for (auto _ : state) {
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        struct stat info
        {
        };
        ::fstat(fd, &info);
        ::close(fd);
        benchmark::DoNotOptimize(info.st_size);
    }
}

void IdleTicks(benchmark::State& state)
{
    auto doc = std::make_unique<CSkimtrailDoc>();
    if (!doc->OnOpenDocument(g_logPath)) {
        state.SkipWithError("open failed");
        return;
    }
    CLogWindow window(std::move(doc));
    window.resize(800, 600);
    window.show();
    CFollowClock& clock = window.Clock();
    // Let the text of the open fade out, so that the ticks measured are idle ones.
    for (int tick = 0; tick < 100; ++tick)
        clock.Fade();
    for (auto _ : state) {
        clock.Read();
        clock.Fade();
    }
}

BENCHMARK(BareStat)->MinTime(1.0);
BENCHMARK(IdleTicks)->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    const OffscreenEnvironment environment;
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    QTemporaryDir dir;
    g_logPath = dir.filePath(QStringLiteral("idle.log"));
    QFile log(g_logPath);
    if (!log.open(QIODevice::WriteOnly))
        return 1;
    for (int i = 0; i < 10000; ++i)
        log.write(QByteArray("2024-05-01T10:00:00.000Z INFO  [worker-3] request served id=")
            + QByteArray::number(i) + '\n');
    log.close();

    return RunAndPrintRatios({
        { "an idle log window's tick against a bare stat", "IdleTicks", "BareStat" },
    });
}
