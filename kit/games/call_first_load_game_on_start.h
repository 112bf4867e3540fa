// First-load trigger: loads the session before its first frame. Its rank makes that happen
// after every other component's before-first-frame step of the same frame.
#pragma once

#include "platform/scene/component.h"

namespace kit {

class CallFirstLoadGame_OnStart : public engine::Component {
public:
    static constexpr int kExecutionOrder = 32000;

    void Start() override;
};

}  // namespace kit
