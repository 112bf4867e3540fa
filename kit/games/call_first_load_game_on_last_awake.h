// First-load trigger: loads the session when it is created. Its rank makes that happen after
// every other component of the scene has been created and enabled.
#pragma once

#include "platform/scene/component.h"

namespace kit {

class CallFirstLoadGame_OnLastAwake : public engine::Component {
public:
    static constexpr int kExecutionOrder = 32000;

    void Awake() override;
};

}  // namespace kit
