// BoxCollider settings and world size.
#include "platform/physics/box_collider.h"

#include "platform/physics/collider_sizes.h"

namespace engine {

// Exposes, checks and scales a box's edge lengths.
void BoxCollider::Describe(FieldVisitor& fields) {
    Collider::Describe(fields);
    fields("size", size_);
}

void BoxCollider::SetSize(const glm::vec3& size) {
    // Every edge is checked before the assignment, so a throw leaves the old size intact.
    for (int i = 0; i < 3; ++i) CheckedColliderSize(size[i], "size");
    size_ = size;
}

ColliderShape BoxCollider::WorldShape(const glm::vec3& s) const {
    // The absolute value keeps mirrored scales positive: size 2 at scale -3 gives half extent 3.
    return ColliderShape{ColliderShape::Kind::Box, 0.5f * size_ * glm::abs(s)};
}

}  // namespace engine
