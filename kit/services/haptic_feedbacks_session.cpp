// The session feedbacks' subscriptions.
#include "kit/services/haptic_feedbacks_session.h"

#include "kit/games/game.h"

namespace kit {

void SessionHapticFeedback::Start() {
    if (subscription_ == 0) subscription_ = event_.Subscribe([this] { Vibrate(); });
}

void SessionHapticFeedback::OnDestroy() {
    if (subscription_ != 0) event_.Unsubscribe(subscription_);
    subscription_ = 0;
}

void SessionHapticFeedback::Vibrate() {
    if (HapticManager* manager = manager_.Get(*this, typeName_)) manager->Haptic(type_);
}

HapticFeedbacks_OnGameStart::HapticFeedbacks_OnGameStart()
    : SessionHapticFeedback(Game::OnGameStart, kit::Haptic::LightImpact,
                            "HapticFeedbacks_OnGameStart") {}

HapticFeedbacks_OnGameOver::HapticFeedbacks_OnGameOver()
    : SessionHapticFeedback(Game::OnGameOver, kit::Haptic::Failure, "HapticFeedbacks_OnGameOver") {}

HapticFeedbacks_OnGameCompleted::HapticFeedbacks_OnGameCompleted()
    : SessionHapticFeedback(Game::OnLevelCompleted, kit::Haptic::Success,
                            "HapticFeedbacks_OnGameCompleted") {}

}  // namespace kit
