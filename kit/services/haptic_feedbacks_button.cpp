// The button feedback's click listener.
#include "kit/services/haptic_feedbacks_button.h"

#include "kit/services/kiv_log.h"

namespace kit {

void HapticFeedbacks_Button::Awake() {
    button_ = GetComponent<engine::Button>();
    if (!button_) {
        KivLog::LogErrorFormat("HapticFeedbacks_Button on '{0}' needs a Button on its object",
                               GetGameObject().Name());
        return;
    }
    clickId_ = button_->onClick.Subscribe([this] { Vibrate(); });
}

void HapticFeedbacks_Button::OnDestroy() {
    if (engine::Button* button = button_.Get(); button && clickId_ != 0)
        button->onClick.Unsubscribe(clickId_);
    clickId_ = 0;
}

void HapticFeedbacks_Button::Vibrate() {
    if (HapticManager* manager = manager_.Get(*this, "HapticFeedbacks_Button"))
        manager->Haptic(m_hapticType);
}

}  // namespace kit
