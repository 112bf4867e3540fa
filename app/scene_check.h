// --check-scenes: builds every scene of the game (the build list and the named scenes) and
// every template file, as a load would, runs the level content checks, and reads the levels'
// winning scripts. Nothing enters the world and nothing is stored.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace app {

struct SceneCheckReport {
    int scenes = 0;
    int templates = 0;
    // One line per problem, each naming its file and the place in it.
    std::vector<std::string> errors;
    // Scene files in no scene list: not played, not an error.
    std::vector<std::string> warnings;
};

SceneCheckReport CheckScenes(const std::filesystem::path& assetsRoot);

// Writes the problems to `err`, one a line, and the summary line
// {"scenes":N,"templates":M,"errors":K} to `out`; returns the exit code (1 with a problem).
int RunSceneCheck(const std::filesystem::path& assetsRoot, std::ostream& out, std::ostream& err);

}  // namespace app
