// Relay of OnLevelCompleted to the scene.
#include "kit/games/on_level_completed_event.h"

namespace kit {

void OnLevelCompletedEvent::OnLevelCompleted() {
    GameBehaviour::OnLevelCompleted();
    if (OnLevelCompletedWiredEvent.IsSet()) OnLevelCompletedWiredEvent.Invoke();
}

}  // namespace kit
