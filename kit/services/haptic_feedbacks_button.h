// HapticFeedbacks_Button: plays a haptic at every click of the UI button on its object.
#pragma once

#include "kit/services/haptic.h"
#include "kit/services/haptic_manager_access.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/scene/component.h"
#include "platform/serial/field_visitor.h"
#include "platform/ui/button.h"

namespace kit {

class HapticFeedbacks_Button : public engine::Component {
public:
    kit::Haptic m_hapticType = kit::Haptic::LightImpact;

    void Describe(engine::FieldVisitor& f) override {
        Component::Describe(f);
        f("m_hapticType", m_hapticType);
    }

    void Vibrate();

    // Adds Vibrate to the button's click listeners; removes it when destroyed.
    void Awake() override;

private:
    engine::Ref<engine::Button> button_;
    HapticManagerAccess manager_;
};

}  // namespace kit
