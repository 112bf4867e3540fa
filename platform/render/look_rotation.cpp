// Rotation from a forward direction and an up hint.
#include "platform/render/look_rotation.h"

namespace engine {

std::optional<glm::quat> LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    float length = glm::length(forward);
    if (!(length > 1e-6f)) return std::nullopt;
    glm::vec3 z = forward / length;
    glm::vec3 x = glm::cross(up, z);
    float xLength = glm::length(x);
    if (!(xLength > 1e-6f)) return std::nullopt;
    x /= xLength;
    glm::vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

}  // namespace engine
