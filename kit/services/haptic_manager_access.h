// The feedback components' way to the haptic manager: the current one, or nullptr after one
// error line per component, so a scene without a manager plays nothing and says so once.
#pragma once

#include <string_view>

#include "kit/services/haptic_manager.h"
#include "platform/scene/component.h"

namespace kit {

class HapticManagerAccess {
public:
    // `user` names the component in the error line.
    HapticManager* Get(const engine::Component& user, std::string_view userType);

private:
    bool reported_ = false;
};

}  // namespace kit
