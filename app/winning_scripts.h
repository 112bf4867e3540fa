// The input scripts that win each level, kept beside the levels in
// assets/scenes/winning-scripts.json ({"Level1": "0.5:down", ...}) so that designers change a
// level and its script together; the tests play every level with its script.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace app {

inline constexpr const char* kWinningScriptsFile = "winning-scripts.json";

struct WinningScripts {
    std::map<std::string, std::string> byScene;
    // Problems of the file, each naming it and the entry.
    std::vector<std::string> errors;
};

// Reads assets/scenes/winning-scripts.json and checks that every level scene of the build
// (build index 1 and up) has a script that parses.
WinningScripts ReadWinningScripts(const std::filesystem::path& assetsRoot);

}  // namespace app
