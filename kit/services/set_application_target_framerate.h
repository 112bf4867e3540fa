// SetApplicationTargetFramerate: sets the engine's target frame rate for the device's quality
// tier once, when the component is created. A later tier change does not touch it.
#pragma once

#include "platform/scene/component.h"
#include "platform/serial/field_visitor.h"

namespace kit {

class SetApplicationTargetFramerate : public engine::Component {
public:
    int highEndTargetFramerate = 60;
    int lowEndTargetFramerate = 60;

    void Describe(engine::FieldVisitor& f) override {
        Component::Describe(f);
        f("highEndTargetFramerate", highEndTargetFramerate);
        f("lowEndTargetFramerate", lowEndTargetFramerate);
    }

    void Awake() override;
};

}  // namespace kit
