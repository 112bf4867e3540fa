// SphereCollider: a ball of `radius` around the collider's centre. Under a non-uniform scale
// the radius follows the largest scale axis.
#pragma once

#include "platform/physics/collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    void Describe(FieldVisitor& fields) override;

    float Radius() const { return radius_; }
    // std::invalid_argument for a negative or non-finite radius.
    void SetRadius(float radius);

    ColliderShape WorldShape(const glm::vec3& lossyScale) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
