// What opening a log costs in the real main frame, shown offscreen, when 100 or 500 small logs
// are opened together, against opening one: each figure is the time per log, so that a cost
// that grows with the logs already open shows as a ratio above one.
#include "shell/CommandLineInfo.h"
#include "shell/SkimtrailApp.h"
#include "support/WidgetBenchMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

namespace {

// Small logs made once for every benchmark of the run.
class LogFolder
{
public:
    QStringList Logs(int count)
    {
        while (m_logs.size() < count) {
            const QString path
                = m_folder.filePath(QStringLiteral("worker-%1.log").arg(m_logs.size()));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                return {};
            file.write("first line\nsecond line\nthird line\n");
            m_logs.append(path);
        }
        return m_logs.mid(0, count);
    }

private:
    QTemporaryDir m_folder;
    QStringList m_logs;
};

LogFolder& Folder()
{
    static LogFolder folder;
    return folder;
}

void Settle()
{
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// Opens count logs together, as a drop of count files does, in a main window started empty and
// shown, and reports the time until the window has shown them all, per log.
void OpenLogs(benchmark::State& state, int count)
{
    const QStringList logs = Folder().Logs(count);
    const CCommandLineInfo empty = CCommandLineInfo::Parse(
        QStringList { QStringLiteral("skimtrail"), QStringLiteral("--new-window") });
    for (auto _ : state) {
        QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Orvane"),
            QStringLiteral("Skimtrail"));
        store.remove(QStringLiteral("Recent File List"));
        store.remove(QStringLiteral("Last Session"));
        store.sync();
        auto app = std::make_unique<CSkimtrailApp>();
        app->InitInstance(empty);
        Settle();
        const auto start = std::chrono::steady_clock::now();
        app->OpenDocumentFiles(logs);
        Settle();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count() / count);
        app.reset();
        Settle();
    }
}

void OpenOneLog(benchmark::State& state)
{
    OpenLogs(state, 1);
}

void Open100Logs(benchmark::State& state)
{
    OpenLogs(state, 100);
}

void Open500Logs(benchmark::State& state)
{
    OpenLogs(state, 500);
}

BENCHMARK(OpenOneLog)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(Open100Logs)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(Open500Logs)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunWidgetBenchmarks(argc, argv,
        {
            { "a log of 100 opened together against one alone", "Open100Logs", "OpenOneLog" },
            { "a log of 500 opened together against one alone", "Open500Logs", "OpenOneLog" },
        });
}
