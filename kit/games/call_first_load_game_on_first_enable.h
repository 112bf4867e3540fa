// First-load trigger: loads the session the first time it is enabled. Its rank puts its steps
// after those of every other component of the scene.
#pragma once

#include "platform/scene/component.h"
#include "platform/serial/field_visitor.h"

namespace kit {

class CallFirstLoadGame_OnFirstEnable : public engine::Component {
public:
    static constexpr int kExecutionOrder = 32000;

    bool firstEnable = true;  // cleared by the first enable

    void Describe(engine::FieldVisitor& f) override {
        Component::Describe(f);
        f("firstEnable", firstEnable);
    }

    void OnEnable() override;
};

}  // namespace kit
