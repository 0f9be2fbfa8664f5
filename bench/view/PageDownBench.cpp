// Page Down held through a 1 GiB log opened from its file: each frame is one auto-repeated key
// press and the frame it paints, in walks from five places through the log, its first line
// (the oldest text held) among them. The slowest frame counts (a frame past 16 ms is a
// stutter), told apart from the very first one, against the same walks through a log of
// 10,000 lines. Until the store compresses
// its older text, both walk through plain text.
#include "document/SkimtrailDoc.h"
#include "support/OffscreenEnvironment.h"
#include "support/RatioReporter.h"
#include "support/UsualLogFile.h"
#include "view/SkimtrailView.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int64_t MIB = std::int64_t { 1 } << 20;
// Frames of one walk, through some 7,000 lines of either log, and the places of the big one
// walked from.
constexpr int WALK = 200;
constexpr std::int64_t SPOTS = 5;

struct OpenedLog
{
    std::int64_t Bytes;
    std::string Path;
    std::unique_ptr<CSkimtrailDoc> Document;
};

OpenedLog BIG_LOG { 1024 * MIB, {}, nullptr };
OpenedLog SMALL_LOG { 10'000 * 70, {}, nullptr };

// The log written and opened on first use; its fade is over.
CSkimtrailDoc& Opened(OpenedLog& log)
{
    if (!log.Document) {
        log.Path = MakeUsualLogFile("pagedown-" + std::to_string(log.Bytes), log.Bytes);
        log.Document = std::make_unique<CSkimtrailDoc>();
        log.Document->BackgroundAfterMs = 3'600'000;
        log.Document->OnOpenDocument(QString::fromStdString(log.Path));
        while (log.Document->Store.TickFade()) { }
    }
    return *log.Document;
}

// One iteration is one walk of WALK frames: in the big log from each of SPOTS places in turn
// (its first line, a quarter of the way, and so on to near its end), in the small one from its
// first line.
void HoldPageDown(benchmark::State& state, OpenedLog& log)
{
    CSkimtrailDoc& doc = Opened(log);
    if (doc.Store.LineCount == 0) {
        state.SkipWithError("the log did not open");
        return;
    }
    CSkimtrailView view(&doc);
    view.resize(1280, 600);
    view.show();
    for (int round = 0; round < 10 && view.Renderer.LineHeight == 0; ++round) {
        QApplication::processEvents();
        view.repaint();
    }
    if (view.Renderer.LineHeight == 0) {
        state.SkipWithError("the view never painted");
        return;
    }
    QImage frame(view.size(), QImage::Format_RGB32);
    const std::int64_t page = view.height() / view.Renderer.LineHeight;
    const std::int64_t spots = doc.Store.LineCount > page * WALK * SPOTS ? SPOTS : 1;
    // The first frame after the view was shown is told apart: it does once what the others
    // need not.
    double first = -1;
    double slowest = 0;
    double total = 0;
    std::int64_t spot = 0;
    for (auto _ : state) {
        state.PauseTiming();
        view.GoToLine(1 + doc.Store.LineCount / SPOTS * (spot++ % spots));
        state.ResumeTiming();
        for (int step = 0; step < WALK; ++step) {
            const Clock::time_point start = Clock::now();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(&view, &press);
            view.render(&frame);
            const double took = std::chrono::duration<double>(Clock::now() - start).count();
            if (first < 0)
                first = took;
            else
                slowest = std::max(slowest, took);
            total += took;
        }
    }
    state.counters["mean_frame_ms"] = total * 1000 / static_cast<double>(state.iterations() * WALK);
    state.counters["first_frame_ms"] = first * 1000;
    state.counters["slowest_frame_ms"] = slowest * 1000;
}

void PageDownBigLog(benchmark::State& state)
{
    HoldPageDown(state, BIG_LOG);
}

void PageDownSmallLog(benchmark::State& state)
{
    HoldPageDown(state, SMALL_LOG);
}

BENCHMARK(PageDownSmallLog)->Unit(benchmark::kMillisecond)->Iterations(SPOTS * 2);
BENCHMARK(PageDownBigLog)->Unit(benchmark::kMillisecond)->Iterations(SPOTS * 2);

} // namespace

int main(int argc, char** argv)
{
    const OffscreenEnvironment environment;
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const int status = RunAndPrintRatios({ { "Page Down held through 1 GiB against 10,000 lines",
        "PageDownBigLog", "PageDownSmallLog" } });
    // The documents go while the application they live in still does.
    for (OpenedLog* log : { &BIG_LOG, &SMALL_LOG }) {
        log->Document.reset();
        if (!log->Path.empty())
            std::filesystem::remove(log->Path);
    }
    return status;
}
