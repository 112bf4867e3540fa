// Collects the time per iteration of every plain run and prints the subject/baseline ratios.
#include "ratio_reporter.h"

#include <cstdio>
#include <string_view>

namespace bench {

namespace {

constexpr std::string_view kBaselineSuffix = "_Baseline";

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
        if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
        const std::string& name = run.run_name.function_name;
        if (!times_.count(name)) order_.push_back(name);
        times_[name] = Times{run.GetAdjustedRealTime(), run.GetAdjustedCPUTime(), run.time_unit};
    }
}

void RatioReporter::Finalize() {
    bool header = false;
    for (const std::string& baseline : order_) {
        const std::string_view view(baseline);
        if (view.size() <= kBaselineSuffix.size() || !view.ends_with(kBaselineSuffix)) continue;
        const std::string subject(view.substr(0, view.size() - kBaselineSuffix.size()));
        const auto found = times_.find(subject);
        if (found == times_.end()) continue;
        const Times& s = found->second;
        const Times& b = times_[baseline];
        if (!header) {
            std::printf("\nRatios (subject time / baseline time, same run; below 1 is faster)\n");
            header = true;
        }
        std::printf("  %-34s real %.3f  cpu %.3f   (vs %s)\n", subject.c_str(),
                    ToNanoseconds(s.real, s.unit) / ToNanoseconds(b.real, b.unit),
                    ToNanoseconds(s.cpu, s.unit) / ToNanoseconds(b.cpu, b.unit), baseline.c_str());
    }
    std::fflush(stdout);
    ConsoleReporter::Finalize();
}

}  // namespace bench
