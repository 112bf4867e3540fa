// CapsuleCollider: a capsule along one local axis, `height` from end to end (caps included)
// and `radius` thick. A height below twice the radius makes a ball.
#pragma once

#include <array>

#include "platform/physics/collider.h"

namespace engine {

enum class CapsuleDirection { X, Y, Z };

template <>
struct EnumNames<CapsuleDirection> {
    static constexpr std::array<EnumEntry, 3> entries{{{"X", 0}, {"Y", 1}, {"Z", 2}}};
};

class CapsuleCollider : public Collider {
public:
    void Describe(FieldVisitor& fields) override;

    float Radius() const { return radius_; }
    // std::invalid_argument for a negative or non-finite value.
    void SetRadius(float radius);
    float Height() const { return height_; }
    void SetHeight(float height);
    CapsuleDirection Direction() const { return direction_; }

    ColliderShape WorldShape(const glm::vec3& lossyScale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    CapsuleDirection direction_ = CapsuleDirection::Y;
};

}  // namespace engine
