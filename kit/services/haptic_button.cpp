// The haptics toggle.
#include "kit/services/haptic_button.h"

#include "kit/services/haptic_manager.h"
#include "kit/services/kiv_log.h"

namespace kit {

// Start wires the click to SwitchHaptic, and both finish in SetIcon, which reads the setting back
// from HapticManager, so the button holds no copy of it. A missing Button or Image is logged and
// the other part still works.
void HapticButton::Start() {
    m_button = GetComponent<engine::Button>();
    m_image = GetComponent<engine::Image>();
    if (m_button)
        m_button->onClick.Subscribe(*this, [this] { SwitchHaptic(); });
    else
        KivLog::LogErrorFormat("HapticButton on '{0}' needs a Button on its object",
                               GetGameObject().Name());
    if (!m_image)
        KivLog::LogErrorFormat("HapticButton on '{0}' needs an Image on its object",
                               GetGameObject().Name());
    SetIcon();
}

void HapticButton::SwitchHaptic() {
    HapticManager::SetHapticEnable(!HapticManager::HapticEnable());
    if (HapticManager::HapticEnable()) {
        // Feedback is played just after switching on, once the setting is in place; switching off
        // asks for none.
        if (HapticManager* manager = manager_.Get(*this, "HapticButton"))
            manager->Haptic(kit::Haptic::Selection);
    }
    SetIcon();
}

void HapticButton::SetIcon() {
    if (engine::Image* image = m_image.Get())
        image->SetSprite(HapticManager::HapticEnable() ? m_iconHapticOn : m_iconHapticOff);
}

}  // namespace kit
