// Loading the scene of the stored level.
#include "kit/games/level_loader.h"

#include <string>

#include "kit/games/level_manager.h"
#include "platform/log/log.h"
#include "platform/random/random.h"
#include "platform/runtime/engine.h"

namespace kit {

int LoadStoredLevelScene(int levelCount) {
    engine::Random::InitState(1);
    int n = LevelManager::Level();
    engine::Log::Info("Loading level " + std::to_string(n));
    // A negative stored level (set by hand) is out of range too: index 0 is not a level scene.
    if (n < 0 || n >= levelCount) n = engine::Random::Range(0, levelCount);
    engine::Scenes().LoadScene(n + 1);
    return n + 1;
}

void LevelLoader::Awake() { LoadStoredLevelScene(levelCount); }

}  // namespace kit
