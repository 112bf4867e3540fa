// Collects the time per iteration of every plain run (the shortest of its repetitions) and
// prints the subject/baseline ratios.
#include "ratio_reporter.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace bench {

namespace {

constexpr std::string_view kBaselineSuffix = "_Baseline";

// Each run reports in its own unit, so times are brought to nanoseconds before they are compared:
// 2.5 ms becomes 2.5e6.
double ToNanoseconds(double value, benchmark::TimeUnit unit) {
    switch (unit) {
        case benchmark::kNanosecond: return value;
        case benchmark::kMicrosecond: return value * 1e3;
        case benchmark::kMillisecond: return value * 1e6;
        case benchmark::kSecond: return value * 1e9;
    }
    return value;
}

}  // namespace

void RatioReporter::ReportRuns(const std::vector<Run>& reports) {
    ConsoleReporter::ReportRuns(reports);
    for (const Run& run : reports) {
        // Mean, median and other aggregate rows share the function name and would otherwise enter
        // the minimum as if they were repetitions.
        if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
        // The function name carries no argument or repetition suffix, so all repetitions of a case
        // meet under one key.
        const std::string& name = run.run_name.function_name;
        const Times t{ToNanoseconds(run.GetAdjustedRealTime(), run.time_unit),
                      ToNanoseconds(run.GetAdjustedCPUTime(), run.time_unit)};
        const auto [it, first] = times_.emplace(name, t);
        if (first) {
            order_.push_back(name);
            continue;
        }
        // Repetitions: the least disturbed run of each case counts.
        it->second.real = std::min(it->second.real, t.real);
        // The two minima are independent and may come from different repetitions.
        it->second.cpu = std::min(it->second.cpu, t.cpu);
    }
}

// Ratios wait until every run is in, since a baseline may be reported before or after its subject.
void RatioReporter::Finalize() {
    bool header = false;
    for (const std::string& baseline : order_) {
        const std::string_view view(baseline);
        // The size test rejects a bare "_Baseline", which would leave an empty subject name.
        if (view.size() <= kBaselineSuffix.size() || !view.ends_with(kBaselineSuffix)) continue;
        const std::string subject(view.substr(0, view.size() - kBaselineSuffix.size()));
        const auto found = times_.find(subject);
        if (found == times_.end()) continue;
        const Times& s = found->second;
        // Names in order_ were also put in times_, so this lookup never inserts.
        const Times& b = times_[baseline];
        if (!header) {
            std::printf("\nRatios (subject time / baseline time, same run; below 1 is faster)\n");
            header = true;
        }
        // A subject at 2 ms against a baseline at 4 ms prints 0.500.
        std::printf("  %-34s real %.3f  cpu %.3f   (vs %s)\n", subject.c_str(), s.real / b.real,
                    s.cpu / b.cpu, baseline.c_str());
    }
    std::fflush(stdout);
    ConsoleReporter::Finalize();
}

}  // namespace bench
