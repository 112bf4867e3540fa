// The button feedback's click listener.
#include "kit/services/haptic_feedbacks_button.h"

#include "kit/services/kiv_log.h"

namespace kit {

// Links the clicks of a UI button to the haptic manager, which is looked up afresh at each click
// so that one created after Awake is still found; without a Button nothing is subscribed.
void HapticFeedbacks_Button::Awake() {
    button_ = GetComponent<engine::Button>();
    if (!button_) {
        KivLog::LogErrorFormat("HapticFeedbacks_Button on '{0}' needs a Button on its object",
                               GetGameObject().Name());
        return;
    }
    button_->onClick.Subscribe(*this, [this] { Vibrate(); });
}

void HapticFeedbacks_Button::Vibrate() {
    if (HapticManager* manager = manager_.Get(*this, "HapticFeedbacks_Button"))
        manager->Haptic(m_hapticType);
}

}  // namespace kit
