// Speed of --report-levels: every level scene of the build played from a fresh state with the
// default input (the pointer held from 0.5 s), in one runtime, exactly as the command does.
// A baseline in the same run says nothing here; the figure is a rate, the game seconds played
// per wall second (counter game_s_per_wall_s; the game's target is at least 500), beside the
// game seconds one report plays (game_s).
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/command_line.h"
#include "app/level_report.h"
#include "platform/log/log.h"

namespace bench {
namespace {

// The game seconds of the report lines.
double GameSeconds(const std::string& out) {
    double seconds = 0.0;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line))
        if (!line.empty() && line.front() == '{')
            seconds += nlohmann::json::parse(line).value("seconds", 0.0);
    return seconds;
}

void BM_ReportLevels(benchmark::State& state) {
    app::Options options;
    options.headless = true;
    options.reportLevels = true;
    double played = 0.0, perReport = 0.0;
    for (auto _ : state) {
        std::ostringstream out;
        {
            engine::LogCapture quiet;
            if (app::RunLevelReport(options, out) != 0) {
                state.SkipWithError("a level could not be loaded");
                break;
            }
        }
        perReport = GameSeconds(out.str());
        played += perReport;
    }
    state.counters["game_s"] = perReport;
    state.counters["game_s_per_wall_s"] = benchmark::Counter(played, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReportLevels)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace bench
