// SetApplicationRenderScale: sets the engine's render scale (the share of the screen's size at
// which the 3D scene is drawn; the 2D layer keeps the full size) for the device's quality tier
// once, when the component is created. A later tier change does not touch it, and a scale the
// user fixed (the command line) wins over it.
#pragma once

#include "platform/scene/component.h"
#include "platform/serial/field_visitor.h"

namespace kit {

class SetApplicationRenderScale : public engine::Component {
public:
    // A high-end device draws the scene at full size; a low-end one at half of each side,
    // a quarter of the pixels.
    float highEndRenderScale = 1.0f;
    float lowEndRenderScale = 0.5f;

    void Describe(engine::FieldVisitor& f) override {
        Component::Describe(f);
        f("highEndRenderScale", highEndRenderScale);
        f("lowEndRenderScale", lowEndRenderScale);
    }

    void Awake() override;
};

}  // namespace kit
