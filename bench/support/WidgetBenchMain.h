#pragma once

#include "support/OffscreenEnvironment.h"
#include "support/RatioReporter.h"

#include <QApplication>

#include <benchmark/benchmark.h>
#include <initializer_list>

// The whole main of a benchmark program that draws widgets and needs nothing made beforehand:
// its own offscreen environment and application, then the benchmarks and their ratios.
inline int RunWidgetBenchmarks(int argc, char** argv, std::initializer_list<Ratio> ratios)
{
    const OffscreenEnvironment environment;
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    return RunAndPrintRatios(ratios);
}
