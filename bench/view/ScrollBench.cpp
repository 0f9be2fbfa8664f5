// What one line of scrolling costs (the step and the repaint it makes) in a log of 3.9 M
// lines, against the same in a log of 10,000 lines: scrolling must not grow with the log. The
// same for a row of scrolling with word wrap, and for turning word wrap on and off again.
#include "document/SkimtrailDoc.h"
#include "support/WidgetBenchMain.h"
#include "view/SkimtrailView.h"

#include <QApplication>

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

enum class Work
{
    ScrollLine,
    ScrollWrappedRow,
    ToggleWrap,
};

void Measure(benchmark::State& state, int lines, Work work)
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
        doc.Store.TickFade();
    view.SetWordWrap(work == Work::ScrollWrappedRow);
    std::int64_t step = 1;
    for (auto _ : state) {
        if (work == Work::ToggleWrap) {
            // Each change lays out and repaints the view.
            view.SetWordWrap(true);
            view.SetWordWrap(false);
            continue;
        }
        view.ScrollByLines(step);
        step = -step;
    }
}

void SmallLog(benchmark::State& state)
{
    Measure(state, 10'000, Work::ScrollLine);
}
void BigLog(benchmark::State& state)
{
    Measure(state, 3'900'000, Work::ScrollLine);
}
void SmallLogWrapped(benchmark::State& state)
{
    Measure(state, 10'000, Work::ScrollWrappedRow);
}
void BigLogWrapped(benchmark::State& state)
{
    Measure(state, 3'900'000, Work::ScrollWrappedRow);
}
void SmallLogToggleWrap(benchmark::State& state)
{
    Measure(state, 10'000, Work::ToggleWrap);
}
void BigLogToggleWrap(benchmark::State& state)
{
    Measure(state, 3'900'000, Work::ToggleWrap);
}

BENCHMARK(SmallLog)->MinTime(1.0);
BENCHMARK(BigLog)->MinTime(1.0);
BENCHMARK(SmallLogWrapped)->MinTime(1.0);
BENCHMARK(BigLogWrapped)->MinTime(1.0);
BENCHMARK(SmallLogToggleWrap)->MinTime(1.0);
BENCHMARK(BigLogToggleWrap)->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    return RunWidgetBenchmarks(argc, argv,
        {
            { "one line of scrolling in 3.9 M lines against 10,000 lines", "BigLog", "SmallLog" },
            { "one wrapped row of scrolling in 3.9 M lines against 10,000 lines", "BigLogWrapped",
                "SmallLogWrapped" },
            { "word wrap on and off in 3.9 M lines against 10,000 lines", "BigLogToggleWrap",
                "SmallLogToggleWrap" },
            { "word wrap on and off against one line of scrolling, in 3.9 M lines",
                "BigLogToggleWrap", "BigLog" },
        });
}
