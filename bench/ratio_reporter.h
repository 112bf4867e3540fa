// Console output of the benchmarks followed by the ratio of each benchmark to its baseline.
// A benchmark "BM_X_Baseline" is the baseline of "BM_X"; both run in the same process, so the
// ratio compares like with like on whatever machine runs them. With repetitions, each case's
// shortest run counts, so that a moment of load on a shared machine does not decide a ratio
// (run them with --benchmark_enable_random_interleaving=true to spread the load evenly).
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& reports) override;
    void Finalize() override;

private:
    struct Times {
        double real = 0;  // nanoseconds per iteration
        double cpu = 0;
    };
    std::vector<std::string> order_;
    std::map<std::string, Times> times_;
};

}  // namespace bench
