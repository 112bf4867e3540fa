// Render scale by quality tier.
#include "kit/services/set_application_render_scale.h"

#include "kit/services/quality.h"
#include "platform/app/application.h"
#include "platform/runtime/engine.h"

namespace kit {

void SetApplicationRenderScale::Awake() {
    engine::App().SetRenderScale(Quality::LowEnd() ? lowEndRenderScale : highEndRenderScale);
}

}  // namespace kit
