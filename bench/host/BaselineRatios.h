#pragma once

// Runs the benchmarks and prints, after the usual table, the ratio of each
// measured benchmark's CPU time to its baseline's at the same argument, with
// the target it must stay within. With repetitions the ratio is of the
// medians: the one a run reports as an aggregate, or the median of the
// repetitions it reports one by one.
#include <benchmark/benchmark.h>

#include <algorithm>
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
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration)
                repetitions[run.run_name.function_name][run.run_name.args].push_back(run.GetAdjustedCPUTime());
            else if (run.aggregate_name == "median")
                medians[run.run_name.function_name][run.run_name.args] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // CPU time per iteration by function name, then argument.
    std::map<std::string, std::map<std::string, double>> times() const
    {
        std::map<std::string, std::map<std::string, double>> chosen = medians;
        for (const auto& [function, byArgument] : repetitions) {
            for (auto [argument, values] : byArgument) {
                if (chosen[function].count(argument) != 0)
                    continue;
                std::sort(values.begin(), values.end());
                std::size_t middle = values.size() / 2;
                chosen[function][argument] =
                    values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
            }
        }
        return chosen;
    }

private:
    std::map<std::string, std::map<std::string, std::vector<double>>> repetitions;
    std::map<std::string, std::map<std::string, double>> medians;
};

inline int runWithRatios(int argc, char** argv, const std::vector<BaselineTarget>& targets)
{
    benchmark::Initialize(&argc, argv);
    CpuTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::map<std::string, std::map<std::string, double>> times = reporter.times();
    std::printf("\nCPU time ratios to the baselines\n");
    bool allMet = true;
    int checked = 0;
    for (const BaselineTarget& target : targets) {
        for (const auto& [argument, time] : times[target.measured]) {
            auto baseline = times[target.baseline].find(argument);
            if (baseline == times[target.baseline].end())
                continue;
            double ratio = time / baseline->second;
            if (target.target == 0) {
                std::printf("%-16s /%-8s %5.2f x %-14s (for reference)\n", target.measured, argument.c_str(), ratio,
                            target.baseline);
                continue;
            }
            bool met = ratio <= target.target;
            allMet = allMet && met;
            ++checked;
            std::printf("%-16s /%-8s %5.2f x %-14s (target <= %.1f): %s\n", target.measured, argument.c_str(),
                        ratio, target.baseline, target.target, met ? "met" : "NOT MET");
        }
    }
    if (checked == 0)
        std::printf("no ratio measured: a measured benchmark or its baseline did not run\n");
    else
        std::printf("%s\n", allMet ? "every ratio within its target" : "some ratios beyond their targets");
    benchmark::Shutdown();
    return 0;
}

}  // namespace qvetbench
