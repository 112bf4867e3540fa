// Relay of OnGameStart to the scene.
#include "kit/games/on_game_start_event.h"

namespace kit {

void OnGameStartEvent::OnGameStart() {
    GameBehaviour::OnGameStart();
    if (OnGameStartWiredEvent.IsSet()) OnGameStartWiredEvent.Invoke();
}

}  // namespace kit
