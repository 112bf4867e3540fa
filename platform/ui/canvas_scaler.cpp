// The canvas scale rule.
#include "platform/ui/canvas_scaler.h"

#include <algorithm>

#include "platform/runtime/runtime.h"

namespace engine {

// Fits the whole reference screen into the real one by the tighter axis, falling back to 1 when a
// size is unusable or no runtime is live.
float CanvasScaler::ScaleFactor(glm::vec2 screenSize) const {
    // The negated test also catches NaN, which a plain <= comparison would let through.
    if (!(referenceResolution.x > 0.0f && referenceResolution.y > 0.0f)) return 1.0f;
    if (!(screenSize.x > 0.0f && screenSize.y > 0.0f)) return 1.0f;
    return std::min(screenSize.x / referenceResolution.x, screenSize.y / referenceResolution.y);
}

float CanvasScaleFactor(glm::vec2 screenSize) {
    if (Runtime* runtime = Runtime::TryCurrent())
        return runtime->Options().canvasScaler.ScaleFactor(screenSize);
    return 1.0f;
}

}  // namespace engine
