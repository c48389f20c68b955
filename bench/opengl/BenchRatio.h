#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace qvetbench {

// Per-iteration wall times of a benchmark's own loop, so that its median can
// be set beside the median of a baseline run the same way and the ratio
// printed with the results.
class IterationTimes {
public:
    template <class Work>
    void time(Work&& work)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        m_seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }

    double median()
    {
        if (m_seconds.empty()) {
            return 0.0;
        }
        std::sort(m_seconds.begin(), m_seconds.end());
        return m_seconds[m_seconds.size() / 2];
    }

private:
    std::vector<double> m_seconds;
};

// The median time of runs of work.
template <class Work>
double medianSeconds(int runs, Work&& work)
{
    IterationTimes times;
    for (int i = 0; i < runs; ++i) {
        times.time(work);
    }
    return times.median();
}

// Puts the two medians (milliseconds) and their ratio on the benchmark's
// line.
inline void reportRatio(benchmark::State& state, double seconds, double baselineSeconds)
{
    state.counters["ms"] = seconds * 1e3;
    state.counters["baseline ms"] = baselineSeconds * 1e3;
    state.counters["ratio"] = baselineSeconds > 0.0 ? seconds / baselineSeconds : 0.0;
}

} // namespace qvetbench
