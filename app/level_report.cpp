// Playing the level scenes one after the other in one runtime, each from a fresh state.
#include "app/level_report.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <ostream>

#include "app/game_setup.h"
#include "app/input_player.h"
#include "gameplay/crowd_stats.h"
#include "kit/games/game.h"
#include "kit/games/level_manager.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/random/random.h"
#include "platform/runtime/runtime.h"

namespace app {

namespace {

// Plays level scenes in one shared runtime and prints a JSON line for each one that loads.
// RunLevelReport chooses the build indices, the script and the time cap, then calls PlayLevel for
// each index. PlayLevel resets the preferences, random generator and pointer before it boots the
// scene, because the level before leaves its state in the same runtime. It then steps until the
// game reports an end or the cap passes, and gathers the crowd's numbers from the world.
constexpr double kDefaultCap = 120.0;

// One press at 0.5 s with no release: the pointer stays down until the level ends, and the next
// PlayLevel lets it go.
std::vector<ScriptedInput> DefaultScript() {
    ScriptedInput hold;
    hold.time = 0.5;
    hold.kind = ScriptedInput::Kind::Down;
    return {hold};
}

}  // namespace

bool PlayLevel(engine::Runtime& runtime, int buildIndex, const std::vector<ScriptedInput>& script,
               double cap, LevelReport& report) {
    engine::PreferenceStore& prefs = runtime.Prefs();
    prefs.DeleteAll();
    // The level number the player has when this scene comes up in the progression.
    prefs.SetInt(kit::LevelManager::LEVEL_KEY_SAVE, std::max(0, buildIndex - 1));
    engine::Random::InitState(kRunSeed);

    // No pointer is held into the next level, and no press or release of this frame leaks.
    engine::Input& input = runtime.GetInput();
    if (input.GetMouseButton()) input.PointerUp(input.MousePosition());
    input.PointerMove({input.ScreenWidth() * 0.5f, input.ScreenHeight() * 0.5f});
    input.EndFrame();

    if (!runtime.Boot(buildIndex)) return false;
    report.scene = runtime.Scenes().ActiveScene().name;
    report.buildIndex = buildIndex;

    // The runtime is shared, so its clock need not read zero here. Script times and the cap are
    // both measured from this point.
    const double startTime = runtime.Time().Time();
    InputPlayer player(script, startTime);
    // Timeout doubles as the "still playing" mark: the loop stops as soon as the outcome is
    // anything else, and a level that never ends keeps it.
    report.outcome = "Timeout";
    long frames = 0;
    while (runtime.Time().Time() - startTime < cap - 1e-9) {
        player.BeforeFrame(runtime, kHeadlessStep);
        runtime.Step(kHeadlessStep);
        ++frames;
        // Fetched again after each step and checked for null; while there is no game the level
        // simply plays on towards the cap.
        kit::Game* game = kit::Game::Instance();
        if (game && game->State() == kit::EGameState::GameOver) report.outcome = "GameOver";
        if (game && game->State() == kit::EGameState::LevelCompleted)
            report.outcome = "LevelCompleted";
        if (report.outcome != "Timeout") break;
    }
    gameplay::CrowdStats end = gameplay::CollectCrowdStats(runtime.GetWorld());
    report.start = end.start;
    report.picked = end.picked;
    report.lost = end.lost;
    report.collected = end.collected;
    // Counted from the steps taken, not read from the game clock: 1281 frames give 21.35 s.
    report.seconds = frames * kHeadlessStep;
    return true;
}

// The ordered JSON type keeps the keys in the order they are set here. Seconds are rounded to two
// decimals, so 100 frames (1.666...) print as 1.67.
std::string LevelReportJson(const LevelReport& r) {
    nlohmann::ordered_json j;
    j["scene"] = r.scene;
    j["buildIndex"] = r.buildIndex;
    j["outcome"] = r.outcome;
    j["start"] = r.start;
    j["picked"] = r.picked;
    j["lost"] = r.lost;
    j["collected"] = r.collected;
    j["seconds"] = std::round(r.seconds * 100.0) / 100.0;
    return j.dump();
}

int RunLevelReport(const Options& options, std::ostream& out) {
    std::unique_ptr<GameSetup> setup = GameSetup::Start(options, GamePurpose::Report);
    if (!setup) return 1;
    engine::Runtime& runtime = setup->Runtime();

    std::vector<int> levels;
    if (options.scene) {
        auto index = runtime.Scenes().BuildIndexOf(*options.scene);
        // Build index 0 is refused like an unknown name, matching the loop below, which starts at
        // 1.
        if (!index || *index == 0) {
            engine::Log::Error("Cannot report the level '" + *options.scene +
                               "': it is not a level scene of the build list");
            return 1;
        }
        levels.push_back(*index);
    } else {
        for (int i = 1; i < runtime.Scenes().SceneCountInBuildSettings(); ++i) levels.push_back(i);
    }
    const std::vector<ScriptedInput> script =
        options.input.empty() ? DefaultScript() : options.input;
    const double cap = options.seconds.value_or(kDefaultCap);
    int exitCode = 0;
    for (int index : levels) {
        LevelReport report;
        if (!PlayLevel(runtime, index, script, cap, report)) {
            // A level that fails to load prints no line but does not stop the rest; the exit code
            // still remembers it.
            exitCode = 1;
            continue;
        }
        out << LevelReportJson(report) << std::endl;
    }
    runtime.Shutdown();
    return exitCode;
}

}  // namespace app
