// A full-HD frame of lines coloured by terminal codes (a grey time stamp, a coloured level, a
// bold name, a 256-colour and a true-colour word, as coloured loggers write them) against the
// same text without its colours.
#include "document/TextIntake.h"
#include "render/LogRenderer.h"
#include "support/OffscreenEnvironment.h"
#include "support/RatioReporter.h"
#include "textstore/TextStore.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int FRAME_WIDTH = 1920;
constexpr int FRAME_HEIGHT = 1080;
constexpr int LINE_COUNT = 100;

// The text of the lines with their codes, as the log holds them.
std::string ColouredLog()
{
    static const char* const levels[]
        = { "\x1B[31mERROR", "\x1B[33mWARN ", "\x1B[32mINFO ", "\x1B[36mDEBUG" };
    std::string text;
    char line[400];
    for (int i = 0; i < LINE_COUNT; ++i) {
        std::snprintf(line, sizeof line,
            "\x1B[90m2024-05-01T10:%02d:%02d.%03dZ\x1B[0m %s\x1B[0m [\x1B[1mworker-%d\x1B[22m] "
            "request served id=\x1B[38;5;208m%d\x1B[39m took=\x1B[38;2;200;80;40m%dms\x1B[0m "
            "from 10.0.%d.%d to the upstream pool\n",
            i % 60, (i * 7) % 60, i % 1000, levels[i % 4], i % 16, i * 31, i % 97, i % 8, i % 250);
        text += line;
    }
    return text;
}

// The stored text of the log and its colours, as the document holds them.
struct SColouredStore
{
    CTextStore Store;
    CTextIntake Intake;
};

const SColouredStore& Coloured()
{
    static const auto coloured = [] {
        auto made = std::make_unique<SColouredStore>();
        const std::string log = ColouredLog();
        std::string text;
        made->Intake.Take(log.data(), std::ssize(log), 0, text);
        made->Store.Append(text.data(), static_cast<std::int32_t>(text.size()));
        while (made->Store.TickFade()) { }
        return made;
    }();
    return *coloured;
}

void PaintEveryIteration(benchmark::State& state, const PaintInput& input)
{
    CLogRenderer renderer;
    renderer.ComputeFadeGradient();
    QImage frame(FRAME_WIDTH, FRAME_HEIGHT, QImage::Format_RGB32);
    QPainter painter(&frame);
    for (auto _ : state) {
        renderer.Paint(painter, frame.rect(), Coloured().Store, input);
        benchmark::DoNotOptimize(frame.constBits());
    }
}

void PaintColouredLines(benchmark::State& state)
{
    PaintInput input;
    input.TermColours = &Coloured().Intake.Colours();
    PaintEveryIteration(state, input);
}

void PaintPlainLines(benchmark::State& state)
{
    PaintEveryIteration(state, {});
}

BENCHMARK(PaintPlainLines)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(PaintColouredLines)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    const OffscreenEnvironment environment;
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Coloured();
    return RunAndPrintRatios({
        { "lines in their terminal colours over the same text plain", "PaintColouredLines",
            "PaintPlainLines" },
    });
}
