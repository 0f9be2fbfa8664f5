// What one line of scrolling costs (the step and the repaint it makes) in a log of 3.9 M
// lines, against the same in a log of 10,000 lines: scrolling must not grow with the log.
#include "document/SkimtrailDoc.h"
#include "support/RatioReporter.h"
#include "view/SkimtrailView.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>

namespace {

void FillStore(CTextStore& store, int lines)
{
    std::string text;
    text.reserve(static_cast<std::size_t>(lines) * 70);
    for (int i = 0; i < lines; ++i)
        text += "2024-05-01T10:00:00.000Z INFO  [worker-3] request served id=" + std::to_string(i)
            + '\n';
    store.Append(text.data(), static_cast<std::int32_t>(text.size()));
}

void ScrollOneLine(benchmark::State& state, int lines)
{
    CSkimtrailDoc doc;
    FillStore(doc.Store, lines);
    CSkimtrailView view(&doc);
    view.resize(800, 600);
    view.show();
    for (int round = 0; round < 10 && view.Renderer.LineHeight == 0; ++round) {
        QApplication::processEvents();
        view.repaint();
    }
    view.repaint();
    if (view.Renderer.LineHeight == 0) {
        state.SkipWithError("the view never painted");
        return;
    }
    // Held in the middle, where a reader scrolls back and forth.
    view.GoToLine(lines / 2);
    for (int tick = 0; tick < 100; ++tick)
        view.OnFadeTimer();
    std::int64_t step = 1;
    for (auto _ : state) {
        view.ScrollByLines(step);
        step = -step;
    }
}

void SmallLog(benchmark::State& state)
{
    ScrollOneLine(state, 10'000);
}

void BigLog(benchmark::State& state)
{
    ScrollOneLine(state, 3'900'000);
}

BENCHMARK(SmallLog)->MinTime(1.0);
BENCHMARK(BigLog)->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio(
        "one line of scrolling in 3.9 M lines against 10,000 lines", "BigLog", "SmallLog");
    benchmark::Shutdown();
    return 0;
}
