// Collection and JSON form of the run summary.
#include "app/summary.h"

#include <nlohmann/json.hpp>

#include "analytics/kiv_tracker.h"
#include "gameplay/crowd_stats.h"
#include "kit/games/game.h"
#include "kit/games/level_manager.h"
#include "platform/packages/haptics.h"
#include "platform/runtime/runtime.h"

namespace app {

namespace {
const char* StateName(kit::EGameState state) {
    switch (state) {
        case kit::EGameState::Main: return "Main";
        case kit::EGameState::Play: return "Play";
        case kit::EGameState::GameOver: return "GameOver";
        case kit::EGameState::LevelCompleted: return "LevelCompleted";
    }
    // Reached for a value outside the four named states; gives the same text as RunSummary's
    // default.
    return "Main";
}
}  // namespace

// Leaves the two analytics counts at 0; AddAnalyticsSummary fills them in after the runtime has
// shut down.
RunSummary CollectSummary(engine::Runtime& runtime, long frames) {
    RunSummary s;
    engine::SceneInfo active = runtime.Scenes().ActiveScene();
    s.scene = active.name;
    s.buildIndex = active.buildIndex;
    // Without a Game instance the state keeps its default, "Main".
    if (kit::Game* game = kit::Game::Instance()) s.state = StateName(game->State());
    s.level = kit::LevelManager::Level();
    s.levelId = kit::LevelManager::LevelID();
    s.frames = frames;
    s.sceneLoads = runtime.Scenes().LoadCount();
    // The haptics count stays 0 when no such service is registered.
    if (const auto* haptics = runtime.Services().Find<engine::Haptics>())
        s.haptics = static_cast<long>(haptics->RequestCount());
    gameplay::CrowdStats crowd = gameplay::CollectCrowdStats(runtime.GetWorld());
    s.crowd = crowd.crowd;
    s.picked = crowd.picked;
    s.lost = crowd.lost;
    s.collected = crowd.collected;
    return s;
}

void AddAnalyticsSummary(RunSummary& s) {
    // Takes the counts from the tracker's own instance and not from the runtime, which its callers
    // have shut down by this point.
    analytics::KivTracker& tracker = analytics::KivTracker::Instance();
    s.analyticsPending = static_cast<long>(tracker.PendingFileCount());
    s.analyticsDelivered = static_cast<long>(tracker.DeliveredCount());
}

// The insertion order below is the order of the fields in the printed line. A replay compares by
// these names and in this order, so when both state and crowd differ, state is the one reported.
// Without an indent argument dump() puts everything on one line, and line breaks inside strings
// are escaped. It throws if a string is not valid UTF-8.
std::string SummaryJson(const RunSummary& s) {
    nlohmann::ordered_json j;
    j["scene"] = s.scene;
    j["buildIndex"] = s.buildIndex;
    j["state"] = s.state;
    j["level"] = s.level;
    j["levelId"] = s.levelId;
    j["frames"] = s.frames;
    j["sceneLoads"] = s.sceneLoads;
    j["analyticsPending"] = s.analyticsPending;
    j["analyticsDelivered"] = s.analyticsDelivered;
    j["haptics"] = s.haptics;
    j["crowd"] = s.crowd;
    j["picked"] = s.picked;
    j["lost"] = s.lost;
    j["collected"] = s.collected;
    return j.dump();
}

}  // namespace app
