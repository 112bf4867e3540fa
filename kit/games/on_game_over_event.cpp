// Relay of OnGameOver to the scene.
#include "kit/games/on_game_over_event.h"

namespace kit {

void OnGameOverEvent::OnGameOver() {
    GameBehaviour::OnGameOver();
    if (OnGameOverWiredEvent.IsSet()) OnGameOverWiredEvent.Invoke();
}

}  // namespace kit
