// The crowdrunner command line: flags, their checks and the usage text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/input_script.h"

namespace app {

struct Options {
    bool headless = false;
    bool realtime = false;
    std::optional<double> seconds;
    std::vector<ScriptedInput> input;
    int screenWidth = 1080;
    int screenHeight = 1920;
    std::optional<std::string> scene;
    std::string dataDir;
    // Analytics collector "HOST[:PORT]"; empty: the build's setting.
    std::string collector;
    // CA certificates that the collector's certificate is checked against (tests, local
    // collectors); empty: the system's.
    std::string caFile;
    // Window runs: write the last frame here as a PNG; the window then runs on the fixed step.
    std::string screenshot;
    // Window runs: the share of the screen's size the 3D scene is drawn at (0.25 to 1), fixed
    // over the quality tier's choice; nothing: the tier's.
    std::optional<float> renderScale;
    bool help = false;
    // Play every level scene of the build (or only --scene) from a fresh state and print one
    // JSON line per level.
    bool reportLevels = false;
    // Load every scene and template file, print each problem, exit non-zero on any.
    bool checkScenes = false;
    // Play seeded random press patterns and single holds on every level (or only --scene) and
    // print one JSON line per level (see balance.h).
    bool balance = false;
    std::optional<int> balancePlays;
    std::optional<std::uint64_t> balanceSeed;
    // Worker processes of --balance; 0: one per core.
    int workers = 0;
    // Hidden: a worker process of --balance, fed plays on its standard input.
    bool balanceWorker = false;
    // Write what the game reads each frame to this file (see recording.h).
    std::string recordInput;
    // Play a recording back headless (see replay.h).
    std::string replay;
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line is valid
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace app
