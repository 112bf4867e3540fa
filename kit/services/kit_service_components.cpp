// Registration of the kit service components.
#include "kit/services/kit_service_components.h"

#include "kit/services/kiv_rating_manager.h"
#include "kit/services/quality.h"
#include "kit/services/set_application_target_framerate.h"
#include "platform/serial/component_registry.h"

namespace kit {

void RegisterKitServiceComponents(engine::ComponentRegistry& registry) {
    registry.Register<KivRatingManager>("KivRatingManager");
    registry.Register<Quality>("Quality");
    registry.Register<SetApplicationTargetFramerate>("SetApplicationTargetFramerate");
}

}  // namespace kit
