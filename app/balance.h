// --balance: how hard each level is for a player who does not know it. For every level scene
// of the build (or only --scene), it plays --plays N random press patterns and the single
// holds of the start grid (see balance_pattern.h), each from a fresh state (never the stored
// progress), and prints one JSON line per level in build order:
//   {"scene":"Level3","plays":100,"winRate":0.62,"meanLost":7.4,
//    "bestSingleHold":{"start":2.5,"outcome":"LevelCompleted","lost":7},"fewestReleases":0}
// winRate and meanLost are over the random plays. bestSingleHold is the single hold that won
// with the fewest members lost, else the one that lost the fewest (the earliest start on a
// tie). fewestReleases is the fewest pointer releases of a winning play among all plays,
// random and single holds (null when none won).
//
// Plays run in worker processes of the same executable, as many as the machine has cores
// (--workers to choose), fed one play at a time; each result depends on its play alone, so
// the lines are the same for any number of workers. On a terminal a progress line is kept on
// standard error; at the end the speed (game seconds per wall second per worker) is logged.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/balance_worker.h"
#include "app/command_line.h"

namespace app {

inline constexpr int kDefaultBalancePlays = 100;
inline constexpr std::uint64_t kDefaultBalanceSeed = 1;

struct BalanceLevelResult {
    std::string scene;
    int plays = 0;
    double winRate = 0.0;
    double meanLost = 0.0;
    double bestHoldStart = 0.0;
    std::string bestHoldOutcome;
    int bestHoldLost = 0;
    int fewestReleases = -1;  // -1: no play won
};

// Sums up one level: `random` holds its random plays, `holds` its single holds in grid order.
BalanceLevelResult SumUpLevel(const std::string& scene, const std::vector<BalancePlay>& random,
                              const std::vector<BalancePlay>& holds);
std::string BalanceLevelJson(const BalanceLevelResult& result);

// Returns the exit code: 0, 1 when a level could not be played or a worker failed, 2 when
// --scene names no level.
int RunBalance(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace app
