// LookRotation: the rotation whose forward axis (+z) points along a direction, with its up
// axis (+y) as close to `up` as possible and its right axis (+x) = up x forward.
#pragma once

#include <optional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// nullopt when the direction is (nearly) zero or parallel to `up`: no rotation is defined.
std::optional<glm::quat> LookRotation(const glm::vec3& forward,
                                      const glm::vec3& up = glm::vec3(0.0f, 1.0f, 0.0f));

}  // namespace engine
