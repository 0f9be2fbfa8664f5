// What the tab strip costs per second of ticking captions with 40 tabs: every title gets a new
// age and the strip measures it, with no limit on its rows and held to a third of the window,
// against painting the 40 tabs once, which every tick leads to anyway.
#include "mditabs/TabStrip.h"
#include "support/WidgetBenchMain.h"

#include <QImage>
#include <QStringList>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kTabs = 40;

QString CaptionOf(int tab, int age)
{
    return QStringLiteral("/var/log/cluster-%1/app/service-%1.log, Last Modified: %2 Seconds ago "
                          "(%3 min: %4 sec)")
        .arg(tab)
        .arg(age)
        .arg(age / 60)
        .arg(age % 60);
}

std::unique_ptr<CTabStrip> MakeStrip(int maxBandHeight)
{
    auto strip = std::make_unique<CTabStrip>();
    strip->resize(1400, 900);
    strip->SetMaxBandHeight(maxBandHeight);
    for (int tab = 0; tab < kTabs; ++tab)
        strip->InsertItem(tab, CaptionOf(tab, 60 + tab), -1);
    return strip;
}

void PaintAllTabs(benchmark::State& state)
{
    auto strip = MakeStrip(-1);
    QImage image(strip->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        strip->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void Tick(benchmark::State& state, int maxBandHeight)
{
    auto strip = MakeStrip(maxBandHeight);
    int age = 60;
    for (auto _ : state) {
        ++age;
        for (int tab = 0; tab < kTabs; ++tab)
            strip->SetItemText(tab, CaptionOf(tab, age + tab));
        benchmark::DoNotOptimize(strip->GetItemLabel(kTabs - 1));
    }
}

void TickUnlimited(benchmark::State& state)
{
    Tick(state, -1);
}

void TickHeldToAThird(benchmark::State& state)
{
    Tick(state, 300);
}

BENCHMARK(PaintAllTabs)->MinTime(0.5);
BENCHMARK(TickUnlimited)->MinTime(0.5);
BENCHMARK(TickHeldToAThird)->MinTime(0.5);

} // namespace

int main(int argc, char** argv)
{
    return RunWidgetBenchmarks(argc, argv,
        {
            { "a tick of 40 tabs against painting them", "TickUnlimited", "PaintAllTabs" },
            { "a tick of 40 tabs held to a third against painting them", "TickHeldToAThird",
                "PaintAllTabs" },
        });
}
