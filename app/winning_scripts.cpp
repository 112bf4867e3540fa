// Reading and checking the levels' winning scripts.
#include "app/winning_scripts.h"

#include <fmt/format.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/built_in.h"
#include "app/input_script.h"

namespace app {

// Reads the scene-to-script object and gathers problems as text instead of throwing them. An
// unreadable file or a wrong top-level type ends the read at once; a bad entry is noted and the
// others are still checked.
WinningScripts ReadWinningScripts(const std::filesystem::path& assetsRoot) {
    WinningScripts result;
    const std::string display = std::string("scenes/") + kWinningScriptsFile;
    std::ifstream in(assetsRoot / "scenes" / kWinningScriptsFile);
    if (!in) {
        result.errors.push_back(display + ": cannot be read");
        return result;
    }
    // With exceptions off, broken JSON yields a discarded value, which fails the is_object() test
    // below.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (!doc.is_object()) {
        result.errors.push_back(display + ": expected an object of scene names and input scripts");
        return result;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (!it->is_string()) {
            result.errors.push_back(
                fmt::format("{}: /{}: expected an input script text", display, it.key()));
            continue;
        }
        std::string script = it->get<std::string>();
        InputScriptResult parsed = ParseInputScript(script);
        if (!parsed.error.empty())
            result.errors.push_back(fmt::format("{}: /{}: {}", display, it.key(), parsed.error));
        // Stored even when parsing failed, so the scene isn't also reported as missing below. A
        // non-string entry was skipped, so a level scene gets both errors.
        result.byScene[it.key()] = script;
    }
    const std::vector<std::string>& build = BuildListScenes();
    for (std::size_t i = 1; i < build.size(); ++i)
        if (!result.byScene.count(build[i]))
            result.errors.push_back(
                fmt::format("{}: no winning script for the level scene \"{}\"", display, build[i]));
    return result;
}

}  // namespace app
