#pragma once

// Runs the benchmarks and prints, after the usual table, the ratio of each
// measured benchmark's CPU time to its baseline's at the same argument, with
// the target it must stay within.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace qvetbench {

struct BaselineTarget {
    const char* measured;  // benchmark function names
    const char* baseline;
    double target;         // largest ratio allowed; 0 for a ratio shown for reference
};

class CpuTimeReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                times[run.run_name.function_name][run.run_name.args] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }

    // CPU time per iteration by function name, then argument.
    std::map<std::string, std::map<std::string, double>> times;
};

inline int runWithRatios(int argc, char** argv, const std::vector<BaselineTarget>& targets)
{
    benchmark::Initialize(&argc, argv);
    CpuTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nCPU time ratios to the baselines\n");
    bool allMet = true;
    for (const BaselineTarget& target : targets) {
        for (const auto& [argument, time] : reporter.times[target.measured]) {
            auto baseline = reporter.times[target.baseline].find(argument);
            if (baseline == reporter.times[target.baseline].end())
                continue;
            double ratio = time / baseline->second;
            if (target.target == 0) {
                std::printf("%-16s /%-8s %5.2f x %-14s (for reference)\n", target.measured, argument.c_str(), ratio,
                            target.baseline);
                continue;
            }
            bool met = ratio <= target.target;
            allMet = allMet && met;
            std::printf("%-16s /%-8s %5.2f x %-14s (target <= %.1f): %s\n", target.measured, argument.c_str(),
                        ratio, target.baseline, target.target, met ? "met" : "NOT MET");
        }
    }
    std::printf("%s\n", allMet ? "every ratio within its target" : "some ratios beyond their targets");
    benchmark::Shutdown();
    return 0;
}

}  // namespace qvetbench
