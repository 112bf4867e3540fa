// GameRetry: a UI button that restarts the session when clicked (whatever the restart delay).
#pragma once

#include "platform/core/ref.h"
#include "platform/scene/component.h"
#include "platform/ui/button.h"

namespace kit {

class GameRetry : public engine::Component {
public:
    // The button of this object, taken before the first frame.
    engine::Ref<engine::Button> m_button;

    void Start() override;
};

}  // namespace kit
