// The missing-manager report of the feedback components.
#include "kit/services/haptic_manager_access.h"

#include "kit/services/kiv_log.h"

namespace kit {

// Asks for the current manager on every call and caches nothing, so one that appears later is
// used; reported_ stays set, which keeps later gaps silent.
HapticManager* HapticManagerAccess::Get(const engine::Component& user, std::string_view userType) {
    HapticManager* manager = HapticManager::Instance();
    if (!manager && !reported_) {
        reported_ = true;
        KivLog::LogErrorFormat("{0} on '{1}': the scene has no HapticManager, no haptic plays",
                               userType, user.GetGameObject().Name());
    }
    return manager;
}

}  // namespace kit
