// HapticButton: the player's haptics on/off toggle on a UI button. Each click flips the
// switch (turning it on plays a selection haptic) and shows the matching icon.
#pragma once

#include <string>

#include "kit/services/haptic_manager_access.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/scene/component.h"
#include "platform/serial/field_visitor.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace kit {

class HapticButton : public engine::Component {
public:
    // Sprites (image resource names) for the two states.
    std::string m_iconHapticOn;
    std::string m_iconHapticOff;

    void Describe(engine::FieldVisitor& f) override {
        Component::Describe(f);
        f("m_iconHapticOn", m_iconHapticOn);
        f("m_iconHapticOff", m_iconHapticOff);
        f.Action("SwitchHaptic", [this] { SwitchHaptic(); });
    }

    void SwitchHaptic();
    void SetIcon();

    // Takes the button and image of its object, listens to the clicks, shows the icon.
    void Start() override;

private:
    engine::Ref<engine::Button> m_button;
    engine::Ref<engine::Image> m_image;
    HapticManagerAccess manager_;
};

}  // namespace kit
