// The session port answered by the kit's session components.
#include "kit/games/kit_session_port.h"

#include <memory>

#include "kit/games/game.h"
#include "kit/games/game_screen_button.h"
#include "kit/games/level_loader.h"
#include "kit/games/level_manager.h"
#include "platform/runtime/engine.h"

namespace kit {

// Scene objects are looked up again on each call, so the port keeps no state and needs no refresh
// when a Game appears or goes away. With no Game or button present the answer is false and nothing
// is done. The level calls use LevelManager's static counters, which need no live instance.
bool KitSessionPort::HasGame() const { return Game::Instance() != nullptr; }

bool KitSessionPort::IsLevelCompleted() const {
    Game* game = Game::Instance();
    return game && game->IsLevelCompleted();
}

std::string KitSessionPort::LevelID() const { return LevelManager::LevelID(); }

int KitSessionPort::Level() const { return LevelManager::Level(); }

void KitSessionPort::SetLevel(int level) { LevelManager::SetLevel(level); }

bool KitSessionPort::LoadStoredLevel() {
    Game* game = Game::Instance();
    if (!game) return false;
    // The build list holds the boot scene at index 0 and the level scenes after it; a level
    // scene stands for its level only, so reloading it would play another level's track.
    const engine::SceneManager& scenes = engine::Scenes();
    const int levelCount = scenes.SceneCountInBuildSettings() - 1;
    if (scenes.ActiveScene().buildIndex >= 1 && levelCount >= 1)
        LoadStoredLevelScene(levelCount);
    else
        game->ReloadGame();
    return true;
}

bool KitSessionPort::AllowSkipLevelCompleted() {
    GameScreenButton* button = GameScreenButton::Instance();
    if (!button) return false;
    button->CanSkipLevelCompleted();
    return true;
}

void InstallSessionPort(engine::Runtime& runtime) {
    runtime.Services().Set<ui::SessionPort>(std::make_unique<KitSessionPort>());
}

}  // namespace kit
