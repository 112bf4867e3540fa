// Target frame rate by quality tier.
#include "kit/services/set_application_target_framerate.h"

#include "kit/services/quality.h"
#include "platform/app/application.h"
#include "platform/runtime/engine.h"

namespace kit {

void SetApplicationTargetFramerate::Awake() {
    engine::App().SetTargetFrameRate(Quality::LowEnd() ? lowEndTargetFramerate
                                                       : highEndTargetFramerate);
}

}  // namespace kit
