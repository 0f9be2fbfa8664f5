#pragma once

#include <benchmark/benchmark.h>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

// A console reporter that remembers each benchmark's time per iteration, so that a benchmark
// program can print its figures as ratios against a baseline measured in the same run.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            m_times[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints "what: subject / baseline = ratio"; nothing when either did not run.
    void PrintRatio(const char* what, const std::string& subject, const std::string& baseline) const
    {
        const auto s = m_times.find(subject);
        const auto b = m_times.find(baseline);
        if (s == m_times.end() || b == m_times.end() || b->second <= 0.0)
            return;
        std::printf(
            "%s: %s / %s = %.2f\n", what, subject.c_str(), baseline.c_str(), s->second / b->second);
    }

private:
    std::map<std::string, double> m_times;
};

// One figure a benchmark program prints: what it measures, and the two benchmarks compared.
struct Ratio
{
    const char* What;
    const char* Subject;
    const char* Baseline;
};

// Runs the benchmarks the command line chose, prints each ratio and shuts the library down.
// The caller has called benchmark::Initialize and made whatever the benchmarks read.
inline int RunAndPrintRatios(std::initializer_list<Ratio> ratios)
{
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const Ratio& ratio : ratios)
        reporter.PrintRatio(ratio.What, ratio.Subject, ratio.Baseline);
    benchmark::Shutdown();
    return 0;
}
