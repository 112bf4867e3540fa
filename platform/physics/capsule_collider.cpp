// CapsuleCollider settings and world size.
#include "platform/physics/capsule_collider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/collider_sizes.h"

namespace engine {

// Describes a capsule's settings and combines them with the object's scale into a world radius,
// height and axis index.
void CapsuleCollider::Describe(FieldVisitor& fields) {
    Collider::Describe(fields);
    fields("radius", radius_);
    fields("height", height_);
    fields("direction", direction_);
}

void CapsuleCollider::SetRadius(float radius) { radius_ = CheckedColliderSize(radius, "radius"); }
void CapsuleCollider::SetHeight(float height) { height_ = CheckedColliderSize(height, "height"); }

ColliderShape CapsuleCollider::WorldShape(const glm::vec3& s) const {
    int axis = static_cast<int>(direction_);
    // A direction outside the enum falls back to Y, because the axis indexes the scale vector
    // below.
    if (axis < 0 || axis > 2) axis = 1;
    glm::vec3 a = glm::abs(s);
    float along = a[axis];
    // The section stays round, so the larger cross scale wins: along Y, scale (2, 1, 3) gives 3.
    float across = std::max(a[(axis + 1) % 3], a[(axis + 2) % 3]);
    float radius = radius_ * across;
    // Radius 0.5 and height 2 at that scale give radius 1.5 and height 3, a ball.
    float height = std::max(height_ * along, 2.0f * radius);
    return ColliderShape{ColliderShape::Kind::Capsule,
                         glm::vec3(radius, height, static_cast<float>(axis))};
}

}  // namespace engine
