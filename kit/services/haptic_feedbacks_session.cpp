// The session feedbacks' subscriptions.
#include "kit/services/haptic_feedbacks_session.h"

#include "kit/games/game.h"

namespace kit {

// Ties one event to one haptic: a derived constructor picks the pair, Start subscribes, and
// Vibrate asks for the current manager each time the event is raised.
void SessionHapticFeedback::Start() {
    event_.Subscribe(*this, [this] { Vibrate(); });
}

void SessionHapticFeedback::Vibrate() {
    if (HapticManager* manager = manager_.Get(*this, typeName_)) manager->Haptic(type_);
}

// The base stores the event by reference and the name as a bare pointer, so both must outlive the
// component.
HapticFeedbacks_OnGameStart::HapticFeedbacks_OnGameStart()
    : SessionHapticFeedback(Game::OnGameStart, kit::Haptic::LightImpact,
                            "HapticFeedbacks_OnGameStart") {}

HapticFeedbacks_OnGameOver::HapticFeedbacks_OnGameOver()
    : SessionHapticFeedback(Game::OnGameOver, kit::Haptic::Failure, "HapticFeedbacks_OnGameOver") {}

HapticFeedbacks_OnGameCompleted::HapticFeedbacks_OnGameCompleted()
    : SessionHapticFeedback(Game::OnLevelCompleted, kit::Haptic::Success,
                            "HapticFeedbacks_OnGameCompleted") {}

}  // namespace kit
