// SphereCollider settings and world size.
#include "platform/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/collider_sizes.h"

namespace engine {

// Keeps an unscaled radius and combines it with the object's scale only when a world shape is
// asked for.
void SphereCollider::Describe(FieldVisitor& fields) {
    Collider::Describe(fields);
    fields("radius", radius_);
}

void SphereCollider::SetRadius(float radius) { radius_ = CheckedColliderSize(radius, "radius"); }

ColliderShape SphereCollider::WorldShape(const glm::vec3& s) const {
    // Absolute values keep a mirrored axis from shrinking the ball: scale (-3, 1, 2) with radius
    // 0.5 gives 1.5.
    float scale = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    return ColliderShape{ColliderShape::Kind::Sphere, glm::vec3(radius_ * scale, 0.0f, 0.0f)};
}

}  // namespace engine
