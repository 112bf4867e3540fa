// Switching the screen sets of GameState as the session state changes.
#include "kit/games/game_state.h"

#include "kit/games/game.h"
#include "kit/games/level_manager.h"
#include "kit/services/kiv_log.h"
#include "platform/app/application.h"
#include "platform/runtime/engine.h"

namespace kit {

void UIState::SetActive(bool enable) {
    if (engine::GameObject* object = defaultState.Get()) object->SetActive(enable);
    for (const auto& ref : overrideState)
        if (engine::GameObject* object = ref.Get()) object->SetActive(enable);
}

void GameState::Awake() {
    if (!engine::App().IsPlaying()) return;
    // Both end with this component.
    Game::OnGameStateChange.Subscribe(*this, [this] { OnGameStateChange(); });
    LevelManager::OnUseLevelingChange.Subscribe(*this, [this] { OnUseLevelingChange(); });
    OnGameStateChange();
}

void GameState::OnGameStateChange() {
    if (states.empty()) return;
    Game* game = Game::Instance();
    if (!game) return;
    SwitchTo(static_cast<int>(game->State()));
}

void GameState::SwitchTo(int index) {
    for (UIState& state : states) state.SetActive(false);
    if (index >= 0 && static_cast<std::size_t>(index) < states.size()) {
        states[static_cast<std::size_t>(index)].SetActive(true);
    } else if (!missingEntryReported_) {
        missingEntryReported_ = true;
        KivLog::LogErrorFormat(
            "GameState on '{0}' has no screen set for state {1} ({2}): every set stays hidden",
            GetGameObject().Name(), EGameStateName(static_cast<EGameState>(index)), index);
    }
    OnUseLevelingChange();
}

void GameState::OnUseLevelingChange() {
    // Whether the sets should differ without leveling is not decided yet; the value is only
    // read here.
    (void)LevelManager::UseLeveling();
}

}  // namespace kit
