// Publisher SDK reports of the session's start and end.
#include "analytics/kiv_games_sdk_behavior.h"

#include <optional>
#include <string>

#include "kit/games/level_manager.h"
#include "platform/packages/publisher_sdk.h"

namespace analytics {

// Forwards the start and end of a game to the publisher SDK, each handler running the base class's
// own handling first and then reading the level; game over and completion share ReportFinish and
// differ only in the flag.
void KivGamesSDKBehavior::OnGameStart() {
    GameBehaviour::OnGameStart();
    engine::Publisher().GameStarted(kit::LevelManager::LevelID());
}

void KivGamesSDKBehavior::OnGameOver() {
    GameBehaviour::OnGameOver();
    ReportFinish(false);
}

void KivGamesSDKBehavior::OnLevelCompleted() {
    GameBehaviour::OnLevelCompleted();
    ReportFinish(true);
}

void KivGamesSDKBehavior::ReportFinish(bool levelComplete) {
    engine::Publisher().GameFinished(levelComplete, 0.0f,
                                     std::to_string(kit::LevelManager::Level()), std::nullopt);
}

}  // namespace analytics
