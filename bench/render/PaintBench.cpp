// A full-HD frame of the painter: short lines against very long ones (a paint must cost what
// the visible cells cost), and against the plainest drawing of the same text, one drawText
// per row; lines of mixed levels in their colours against the same lines without.
#include "render/HighlightRules.h"
#include "render/LogRenderer.h"
#include "support/OffscreenEnvironment.h"
#include "support/RatioReporter.h"
#include "textstore/Matcher.h"
#include "textstore/TextStore.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int FRAME_WIDTH = 1920;
constexpr int FRAME_HEIGHT = 1080;
constexpr int LINE_COUNT = 100;
constexpr std::size_t SHORT_LINE = 200;
constexpr std::size_t LONG_LINE = 200 * 1024;

// Log-shaped text: a time stamp, a level and a message, repeated to the wanted length; mixed
// text adds tabs, accented, wide and combining characters, which no plain scan steps over.
std::string MakeLine(int number, std::size_t length, bool mixed = false)
{
    char piece[160];
    const char* format = mixed
        ? "2024-05-01T10:%02d:%02d.%03dZ\tINFO\t[w\xC3\xB6rker-%d] \xE8\xAF\xB7\xE6\xB1\x82 "
          "served id=%d e\xCC\x81 took=%dms "
        : "2024-05-01T10:%02d:%02d.%03dZ INFO  [worker-%d] request served id=%d took=%dms ";
    const int size = std::snprintf(piece, sizeof piece, format, number % 60, (number * 7) % 60,
        number % 1000, number % 16, number * 31, number % 97);
    std::string line;
    while (line.size() < length)
        line.append(piece, static_cast<std::size_t>(size));
    line.resize(length);
    return line;
}

// A store of LINE_COUNT lines of the given length whose fade is over, as a view sees it idle.
std::unique_ptr<CTextStore> MakeStore(std::size_t lineLength, bool mixed = false)
{
    std::string text;
    for (int i = 0; i < LINE_COUNT; ++i)
        text += MakeLine(i, lineLength, mixed) + "\n";
    auto store = std::make_unique<CTextStore>();
    store->Append(text.data(), static_cast<std::int32_t>(text.size()));
    while (store->TickFade()) { }
    return store;
}

// Short lines whose level word runs through error, warning, info and debug, line by line.
std::unique_ptr<CTextStore> MakeLevelsStore()
{
    constexpr std::string_view LEVELS[] = { "ERROR", "WARN ", "INFO ", "DEBUG" };
    std::string text;
    for (int i = 0; i < LINE_COUNT; ++i) {
        std::string line = MakeLine(i, SHORT_LINE);
        line.replace(line.find("INFO "), 5, LEVELS[i % 4]);
        text += line + "\n";
    }
    auto store = std::make_unique<CTextStore>();
    store->Append(text.data(), static_cast<std::int32_t>(text.size()));
    while (store->TickFade()) { }
    return store;
}

const CTextStore& LevelsStore()
{
    static const auto store = MakeLevelsStore();
    return *store;
}

const CTextStore& ShortStore()
{
    static const auto store = MakeStore(SHORT_LINE);
    return *store;
}

const CTextStore& LongStore()
{
    static const auto store = MakeStore(LONG_LINE);
    return *store;
}

const CTextStore& ShortMixedStore()
{
    static const auto store = MakeStore(SHORT_LINE, true);
    return *store;
}

const CTextStore& LongMixedStore()
{
    static const auto store = MakeStore(LONG_LINE, true);
    return *store;
}

// One whole frame painted by the renderer as it stands, each iteration.
void PaintEveryIteration(benchmark::State& state, CLogRenderer& renderer, const CTextStore& store,
    const PaintInput& input)
{
    QImage frame(FRAME_WIDTH, FRAME_HEIGHT, QImage::Format_RGB32);
    QPainter painter(&frame);
    for (auto _ : state) {
        renderer.Paint(painter, frame.rect(), store, input);
        benchmark::DoNotOptimize(frame.constBits());
    }
}

void PaintFrames(benchmark::State& state, const CTextStore& store, std::int32_t firstColumn,
    const CMatcher* highlight = nullptr)
{
    CLogRenderer renderer;
    renderer.ComputeFadeGradient();
    PaintInput input;
    input.FirstColumn = firstColumn;
    input.Highlight = highlight;
    PaintEveryIteration(state, renderer, store, input);
}

void PaintShortLines(benchmark::State& state)
{
    PaintFrames(state, ShortStore(), 0);
}
void PaintLongLines(benchmark::State& state)
{
    PaintFrames(state, LongStore(), 0);
}
void PaintLongLinesScrolled(benchmark::State& state)
{
    PaintFrames(state, LongStore(), static_cast<std::int32_t>(LONG_LINE / 2));
}

void PaintShortMixedLines(benchmark::State& state)
{
    PaintFrames(state, ShortMixedStore(), 0);
}
void PaintLongMixedLinesScrolled(benchmark::State& state)
{
    PaintFrames(state, LongMixedStore(), static_cast<std::int32_t>(LONG_LINE / 2));
}

void PaintLevels(benchmark::State& state, bool colorLevels)
{
    CLogRenderer renderer;
    renderer.ColorLevels = colorLevels;
    renderer.ComputeFadeGradient();
    PaintEveryIteration(state, renderer, LevelsStore(), {});
}
void PaintLevelsInColour(benchmark::State& state)
{
    PaintLevels(state, true);
}
void PaintLevelsPlain(benchmark::State& state)
{
    PaintLevels(state, false);
}

// Frames with word wrap, the top row halfway into the first line; cold frames forget the rows
// of every line first, as the first frame after wrap is turned on or the width changes.
void PaintWrapped(
    benchmark::State& state, const CTextStore& store, std::int32_t firstRowByte, bool cold)
{
    CLogRenderer renderer;
    renderer.ComputeFadeGradient();
    PaintInput input;
    input.WordWrap = true;
    input.FirstRowByte = firstRowByte;
    QImage frame(FRAME_WIDTH, FRAME_HEIGHT, QImage::Format_RGB32);
    QPainter painter(&frame);
    for (auto _ : state) {
        if (cold)
            renderer.Wrap.Clear();
        renderer.Paint(painter, frame.rect(), store, input);
        benchmark::DoNotOptimize(frame.constBits());
    }
}

void PaintWrappedShortLines(benchmark::State& state)
{
    PaintWrapped(state, ShortStore(), 0, false);
}
void PaintWrappedLongLines(benchmark::State& state)
{
    PaintWrapped(state, LongStore(), static_cast<std::int32_t>(LONG_LINE / 2), false);
}
void PaintWrappedShortLinesCold(benchmark::State& state)
{
    PaintWrapped(state, ShortStore(), 0, true);
}
void PaintWrappedLongLinesCold(benchmark::State& state)
{
    PaintWrapped(state, LongStore(), static_cast<std::int32_t>(LONG_LINE / 2), true);
}

// A frame under three highlight rules (a whole-line literal, a matches-only literal and a
// regex), their colouring kept from the frame before as a view repaints.
void PaintWithRules(benchmark::State& state, const CTextStore& store)
{
    CLogRenderer renderer;
    renderer.ComputeFadeGradient();
    PaintInput input;
    input.Highlights = std::make_shared<const CHighlightRules>(std::vector<HighlightRule> {
        { "worker-3]", false, false, 0x000000, 0x99FFFF, true, true },
        { "served", false, true, 0x000000, 0xCCFFCC, false, true },
        { "id=[0-9]+7 ", true, false, 0xFFFFFF, 0x0000CC, false, true },
    });
    PaintEveryIteration(state, renderer, store, input);
}

void PaintShortLinesWithRules(benchmark::State& state)
{
    PaintWithRules(state, ShortStore());
}

// The search bar's highlight: a literal with many hits a row, and a regular expression.
const CMatcher& Pattern(const std::string& pattern, PatternKind kind)
{
    static std::map<std::string, std::unique_ptr<CMatcher>> made;
    std::unique_ptr<CMatcher>& matcher = made[pattern];
    if (!matcher)
        matcher = MakeMatcher(pattern, kind, true).Matcher;
    return *matcher;
}
void PaintShortLinesHighlightedLiteral(benchmark::State& state)
{
    PaintFrames(state, ShortStore(), 0, &Pattern("served", PatternKind::Literal));
}
void PaintShortLinesHighlightedRegex(benchmark::State& state)
{
    PaintFrames(state, ShortStore(), 0, &Pattern("id=[0-9]+ took", PatternKind::Regex));
}
void PaintLongLinesScrolledHighlightedRegex(benchmark::State& state)
{
    PaintFrames(state, LongStore(), static_cast<std::int32_t>(LONG_LINE / 2),
        &Pattern("id=[0-9]+ took", PatternKind::Regex));
}

// The baseline: the same rows of the short store, each drawn with one drawText into an
// image of the same size, on a background fill, with the renderer's font and line height.
void DrawTextPerRow(benchmark::State& state)
{
    CLogRenderer renderer;
    QImage frame(FRAME_WIDTH, FRAME_HEIGHT, QImage::Format_RGB32);
    QPainter painter(&frame);
    renderer.Paint(painter, frame.rect(), ShortStore());
    const CTextStore& store = ShortStore();
    std::vector<QString> rows;
    for (int line = 0; line * renderer.LineHeight < FRAME_HEIGHT + renderer.LineHeight; ++line) {
        const std::string_view text = store.LineText(line);
        rows.push_back(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
    painter.setFont(*renderer.Font);
    const QFontMetrics metrics(*renderer.Font);
    for (auto _ : state) {
        painter.fillRect(frame.rect(), Qt::white);
        painter.setPen(Qt::black);
        int y = metrics.ascent();
        for (const QString& row : rows) {
            painter.drawText(QPointF(renderer.GutterWidth, y), row);
            y += renderer.LineHeight;
        }
        benchmark::DoNotOptimize(frame.constBits());
    }
}

BENCHMARK(DrawTextPerRow)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(PaintShortLines)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(PaintLongLines)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(PaintLongLinesScrolled)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(PaintWrappedShortLines)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(PaintWrappedLongLines)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(PaintWrappedShortLinesCold)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(PaintWrappedLongLinesCold)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(PaintShortLinesWithRules)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(PaintShortMixedLines)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(PaintLongMixedLinesScrolled)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(PaintShortLinesHighlightedLiteral)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(PaintShortLinesHighlightedRegex)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(PaintLongLinesScrolledHighlightedRegex)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(PaintLevelsPlain)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(PaintLevelsInColour)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    const OffscreenEnvironment environment;
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    ShortStore();
    LongStore();
    ShortMixedStore();
    LongMixedStore();
    LevelsStore();
    return RunAndPrintRatios({
        { "200 KB lines over 200-byte lines", "PaintLongLines", "PaintShortLines" },
        { "200 KB lines scrolled to their middle", "PaintLongLinesScrolled", "PaintShortLines" },
        { "mixed 200 KB lines scrolled to their middle over mixed 200-byte lines",
            "PaintLongMixedLinesScrolled", "PaintShortMixedLines" },
        { "wrapped 200 KB lines over wrapped 200-byte lines", "PaintWrappedLongLines",
            "PaintWrappedShortLines" },
        { "wrapped 200-byte lines over unwrapped", "PaintWrappedShortLines", "PaintShortLines" },
        { "first wrapped frame of 200 KB lines over that of 200-byte lines",
            "PaintWrappedLongLinesCold", "PaintWrappedShortLinesCold" },
        { "200-byte lines under three rules over none", "PaintShortLinesWithRules",
            "PaintShortLines" },
        { "full frame over one drawText per row", "PaintShortLines", "DrawTextPerRow" },
        { "highlighted literal over plain", "PaintShortLinesHighlightedLiteral",
            "PaintShortLines" },
        { "highlighted regex over plain", "PaintShortLinesHighlightedRegex", "PaintShortLines" },
        { "200 KB lines scrolled, highlighted regex over plain",
            "PaintLongLinesScrolledHighlightedRegex", "PaintLongLinesScrolled" },
        { "lines of mixed levels in their colours over the same without", "PaintLevelsInColour",
            "PaintLevelsPlain" },
    });
}
