// The critically damped smoothing step, in single precision, term by term.
#include "gameplay/smooth_damp.h"

#include <algorithm>

namespace gameplay {

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    const float t = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / t;
    const float x = omega * deltaTime;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float d = current - target;
    const float m = (velocity + omega * d) * deltaTime;
    velocity = (velocity - omega * m) * e;
    float result = target + (d + m) * e;
    // Passed the target: stop there.
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        velocity = 0.0f;
    }
    return result;
}

}  // namespace gameplay
