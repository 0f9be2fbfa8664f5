// What Go to Time costs in a log window of 3.9 M lines, from the typed text to the row found,
// against one memchr pass over every line's text: each search asks a log whose times nothing has
// read yet, as the first Go to Time after the log opened does.
#include "document/SkimtrailDoc.h"
#include "logwindow/GoToTimeDlg.h"
#include "logwindow/LogWindow.h"
#include "support/OffscreenEnvironment.h"
#include "support/RatioReporter.h"
#include "view/SkimtrailView.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>

namespace {

constexpr int LOG_LINES = 3'900'000;

// A service log of 3.9 M lines over some twelve hours, one line in twenty a stack trace's.
class CTimedLog
{
public:
    CTimedLog()
        : m_path(m_dir.filePath(QStringLiteral("app.log")))
    {
        QByteArray text;
        text.reserve(LOG_LINES * 64);
        char line[128];
        long long millis = 0;
        for (int i = 0; i < LOG_LINES; ++i) {
            millis += 11;
            const int used = i % 20 == 0
                ? std::snprintf(
                    line, sizeof line, "    at com.example.Worker.run(Worker.java:%d)\n", i % 900)
                : std::snprintf(line, sizeof line,
                    "2026-12-25 %02lld:%02lld:%02lld.%03lld INFO worker: id=%d\n",
                    millis / 3'600'000 % 24, millis / 60'000 % 60, millis / 1000 % 60,
                    millis % 1000, i);
            text.append(line, used);
        }
        QFile file(m_path);
        m_ok = file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
        file.close();
        auto document = std::make_unique<CSkimtrailDoc>();
        document->BackgroundAfterMs = 1'000'000;
        m_ok = m_ok && document->OnOpenDocument(m_path);
        m_window = std::make_unique<CLogWindow>(std::move(document));
    }

    bool IsReady() const { return m_ok && m_window->Times().Layout().has_value(); }
    CLogWindow& Window() { return *m_window; }

private:
    QTemporaryDir m_dir;
    QString m_path;
    bool m_ok = false;
    std::unique_ptr<CLogWindow> m_window;
};

CTimedLog* g_log = nullptr;

void GoToTimeInTheWindow(benchmark::State& state)
{
    CLogWindow& window = g_log->Window();
    std::mt19937 random(7);
    for (auto _ : state) {
        state.PauseTiming();
        // The times are read anew: nothing is cached.
        window.Times().SetChoice("no timestamps");
        window.Times().SetChoice("");
        char typed[16];
        std::snprintf(typed, sizeof typed, "%02u:%02u:%02u", 0U,
            static_cast<unsigned>(random() % 60), static_cast<unsigned>(random() % 60));
        dlgGoToTime dialog(window.Times(), window.Document()->Store, window.LogPane()->Rows(),
            QStringLiteral("app.log"));
        dialog.m_edTime->setText(QString::fromLatin1(typed));
        state.ResumeTiming();
        dialog.accept();
        benchmark::DoNotOptimize(dialog.FoundRow());
    }
}

// Every line's text looked through once for a byte it does not hold.
void MemchrOverEveryLine(benchmark::State& state)
{
    const CTextStore& store = g_log->Window().Document()->Store;
    for (auto _ : state) {
        for (std::int32_t line = 0; line < store.LineCount; ++line) {
            const std::string_view text = store.LineText(line);
            benchmark::DoNotOptimize(std::memchr(text.data(), '\t', text.size()));
        }
    }
}

BENCHMARK(GoToTimeInTheWindow)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(MemchrOverEveryLine)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    const OffscreenEnvironment environment;
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    CTimedLog log;
    if (!log.IsReady()) {
        std::fprintf(stderr, "the log of %d lines could not be made and opened\n", LOG_LINES);
        return 1;
    }
    g_log = &log;
    return RunAndPrintRatios({
        { "Go to Time in 3.9 M lines", "GoToTimeInTheWindow", "MemchrOverEveryLine" },
    });
}
