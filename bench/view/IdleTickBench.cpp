// What an idle log view costs per pair of 100 ms ticks (fade and poll, nothing new, nothing
// fading), against the bare open, fstat and close of the same file that any poll must make.
#include "document/SkimtrailDoc.h"
#include "support/OffscreenEnvironment.h"
#include "support/RatioReporter.h"
#include "view/SkimtrailView.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <map>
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
    CSkimtrailDoc doc;
    if (!doc.OnOpenDocument(g_logPath)) {
        state.SkipWithError("open failed");
        return;
    }
    CSkimtrailView view(&doc);
    view.resize(800, 600);
    view.show();
    // Let the text of the open fade out, so that the ticks measured are idle ones.
    for (int tick = 0; tick < 100; ++tick)
        view.OnFadeTimer();
    for (auto _ : state) {
        view.OnFadeTimer();
        view.OnPollTimer();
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
        { "an idle view's two ticks against a bare stat", "IdleTicks", "BareStat" },
    });
}
