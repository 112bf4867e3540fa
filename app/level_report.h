// --report-levels: plays every level scene of the build (build index 1 and up, or only the
// scene named with --scene) from a fresh state and prints one JSON line per level:
//   {"scene":"Level1","buildIndex":1,"outcome":"LevelCompleted","start":4,"picked":10,
//    "lost":0,"collected":14,"seconds":21.35}
// Each level starts on fresh in-memory preferences holding only its level number, with the
// random generator seeded the same way, and plays the input script (default: the pointer held
// from 0.5 s, counted from the level's load) until the session ends or the time cap passes
// (--seconds, default 120 s of game time; outcome Timeout). The player's data folder is never
// opened: analytics files go to a temporary folder that is removed afterwards, and nothing is
// sent to a collector.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/input_script.h"

namespace engine {
class Runtime;
}

namespace app {

struct LevelReport {
    std::string scene;
    int buildIndex = -1;
    std::string outcome;  // LevelCompleted, GameOver or Timeout
    int start = 0;
    int picked = 0;
    int lost = 0;
    int collected = 0;
    double seconds = 0.0;
};

std::string LevelReportJson(const LevelReport& report);

// Plays the level at `buildIndex` in `runtime` from a fresh state (preferences holding only its
// level number, the random generator seeded, no pointer held) with `script` (times counted from
// the level's load) until the session ends or `cap` seconds pass. False when the level cannot
// be loaded.
bool PlayLevel(engine::Runtime& runtime, int buildIndex, const std::vector<ScriptedInput>& script,
               double cap, LevelReport& report);

// Returns the exit code: 0, or 1 when a level could not be loaded (its error is logged).
int RunLevelReport(const Options& options, std::ostream& out);

}  // namespace app
