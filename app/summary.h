// The one-line JSON summary that a headless run prints at exit.
#pragma once

#include <string>

namespace engine {
class Runtime;
}

namespace app {

struct RunSummary {
    std::string scene;
    int buildIndex = -1;
    std::string state = "Main";
    int level = 0;
    std::string levelId;
    long frames = 0;
    int sceneLoads = 0;
    long analyticsPending = 0;
    long analyticsDelivered = 0;
    long haptics = 0;
    // The crowd: members in it at exit, added by pickups, removed after car hits, counted by
    // the collector at the finish.
    int crowd = 0;
    int picked = 0;
    int lost = 0;
    int collected = 0;
};

// Reads the session state while the scene is still alive.
RunSummary CollectSummary(engine::Runtime& runtime, long frames);
// Adds what the quit path produced: the analytics files left and the requests delivered.
void AddAnalyticsSummary(RunSummary& summary);
std::string SummaryJson(const RunSummary& summary);

}  // namespace app
