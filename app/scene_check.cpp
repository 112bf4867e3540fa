// Building every scene and template of the game and collecting what is wrong with them.
#include "app/scene_check.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>

#include "app/built_in.h"
#include "app/winning_scripts.h"
#include "kit/games/game.h"
#include "kit/games/level_loader.h"
#include "kit/games/level_manager.h"
#include "platform/runtime/runtime.h"
#include "platform/serial/scene_loader.h"

namespace app {

namespace fs = std::filesystem;

namespace {

using Roots = std::vector<std::unique_ptr<engine::GameObject>>;

// Builds the game's scenes and templates without playing them and gathers the problems into one
// report. CheckScenes loads each listed scene, has CheckSceneRole look through the object tree
// with FindAll, then looks for unlisted scene files, loads the templates and reads the winning
// scripts. A failed load becomes an error line and the check moves on. RunSceneCheck prints the
// report and turns it into an exit code.
template <class T>
std::vector<T*> FindAll(const Roots& roots) {
    std::vector<T*> found;
    // A std::function, because the lambda calls itself by name. Parents come before their
    // children, and the pointers found are good only while roots lives.
    std::function<void(const engine::GameObject&)> walk = [&](const engine::GameObject& o) {
        for (T* t : o.GetComponents<T>()) found.push_back(t);
        for (std::size_t i = 0; i < o.ChildCount(); ++i) walk(o.Child(i));
    };
    for (const auto& root : roots) walk(*root);
    return found;
}

// What the scene lists themselves ask of their scenes: the boot scene loads the levels, and
// every level plays the levels in turn.
void CheckSceneRole(const std::string& name, int buildIndex, int levelCount, const Roots& roots,
                    std::vector<std::string>& errors) {
    std::string file = "scenes/" + name + ".json";
    // Position 0 in the build list is the boot scene. Its loader's count is compared only when
    // there is exactly one loader.
    if (buildIndex == 0) {
        std::vector<kit::LevelLoader*> loaders = FindAll<kit::LevelLoader>(roots);
        if (loaders.size() != 1)
            errors.push_back(fmt::format("{}: the boot scene needs one LevelLoader, it has {}",
                                         file, loaders.size()));
        else if (loaders.front()->levelCount != levelCount)
            errors.push_back(fmt::format(
                "{}: LevelLoader.levelCount is {} but the build list holds {} level scene(s)", file,
                loaders.front()->levelCount, levelCount));
        return;
    }
    // Named scenes are checked with index -1: they must build, but have no role to fulfil.
    if (buildIndex < 0) return;
    std::vector<kit::Game*> games = FindAll<kit::Game>(roots);
    if (games.size() != 1) {
        errors.push_back(
            fmt::format("{}: a level scene needs one Game, it has {}", file, games.size()));
    } else if (games.front()->restartMode != kit::EGameRestartMode::NextScene) {
        errors.push_back(fmt::format(
            "{}: Game.restartMode must be NextScene in a level scene, so that a won level "
            "leads to the next one",
            file));
    }
    std::vector<kit::LevelManager*> managers = FindAll<kit::LevelManager>(roots);
    // The size is tested first, so front() is not called on an empty list.
    if (managers.size() != 1 || !managers.front()->leveling)
        errors.push_back(fmt::format(
            "{}: a level scene needs one LevelManager with leveling on, so that a won level is "
            "stored",
            file));
}

}  // namespace

SceneCheckReport CheckScenes(const fs::path& assetsRoot) {
    SceneCheckReport report;
    engine::RuntimeOptions options;
    // Preferences stay in memory, so the check leaves the player's stored ones alone.
    options.inMemoryPreferences = true;
    options.assetsDir = assetsRoot / "resources";
    engine::Runtime runtime(options);
    RegisterAllComponents(runtime.Components());

    const std::vector<std::string>& build = BuildListScenes();
    // The boot scene is not a level, so a build list of 6 scenes means 5 levels.
    const int levelCount = static_cast<int>(build.size()) - 1;
    std::set<std::string> listed;
    auto check = [&](const std::string& name, int buildIndex) {
        // Listed and counted before the load, so a scene that fails to build is still in the total
        // and is not also reported as unlisted.
        listed.insert(name);
        ++report.scenes;
        try {
            Roots roots = LoadGameScene(assetsRoot, name, runtime.Components());
            CheckSceneRole(name, buildIndex, levelCount, roots, report.errors);
        } catch (const std::exception& e) {
            // A scene that throws gives this one error and skips its role check; the scenes after
            // it are still built.
            report.errors.push_back(e.what());
        }
    };
    for (std::size_t i = 0; i < build.size(); ++i) check(build[i], static_cast<int>(i));
    for (const std::string& name : NamedScenes()) check(name, -1);

    std::error_code ec;
    // With an error_code, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(assetsRoot / "scenes", ec)) {
        const fs::path& p = entry.path();
        // The winning scripts file lies among the scenes but is not one; it is read on its own
        // further down.
        if (p.extension() != ".json" || p.filename() == kWinningScriptsFile) continue;
        if (!listed.count(p.stem().string()))
            report.warnings.push_back(
                fmt::format("scenes/{}: in no scene list of the game, so it is never played",
                            p.filename().string()));
    }

    const fs::path templates = assetsRoot / "templates";
    std::vector<std::string> names;
    // Stepped by hand because a range-for would use the throwing ++; increment(ec) reports a
    // failure through ec, which ends the loop.
    for (auto it = fs::recursive_directory_iterator(templates, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        // A template's name is its path below the folder without the extension, with forward
        // slashes: templates/a/b.json becomes "a/b".
        fs::path relative = it->path().lexically_relative(templates);
        names.push_back((relative.parent_path() / relative.stem()).generic_string());
    }
    // Directory order is unspecified, so sorting gives the template errors the same order on each
    // run.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        ++report.templates;
        try {
            // The built object is dropped at once; the load is done only to see whether it throws.
            engine::LoadTemplateFile(name, runtime.Components(), templates);
        } catch (const std::exception& e) {
            report.errors.push_back(e.what());
        }
    }

    WinningScripts scripts = ReadWinningScripts(assetsRoot);
    report.errors.insert(report.errors.end(), scripts.errors.begin(), scripts.errors.end());
    return report;
}

int RunSceneCheck(const fs::path& assetsRoot, std::ostream& out, std::ostream& err) {
    SceneCheckReport report = CheckScenes(assetsRoot);
    // Problems go to err, which leaves out with just the one JSON line for a program to read.
    for (const std::string& w : report.warnings) err << "warning: " << w << "\n";
    for (const std::string& e : report.errors) err << "error: " << e << "\n";
    nlohmann::ordered_json summary;
    summary["scenes"] = report.scenes;
    summary["templates"] = report.templates;
    summary["errors"] = report.errors.size();
    out << summary.dump() << std::endl;
    // Warnings alone still give 0.
    return report.errors.empty() ? 0 : 1;
}

}  // namespace app
