// The smoothing step that eases the crowd members' speeds and glides: a critically damped
// spring towards a target, with no speed limit, that never overshoots.
#pragma once

namespace gameplay {

// One step of `deltaTime` seconds from `current` towards `target` with the smoothing time
// `smoothTime` (seconds, at least 0.0001 is used). `velocity` is the step's state: read and
// written. Returns the new value; when the step would pass the target it returns the target
// and sets the velocity to 0.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);

}  // namespace gameplay
