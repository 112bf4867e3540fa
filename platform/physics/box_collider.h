// BoxCollider: a box of `size` (full edge lengths, in the object's local axes) around the
// collider's centre.
#pragma once

#include "platform/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    void Describe(FieldVisitor& fields) override;

    const glm::vec3& Size() const { return size_; }
    // std::invalid_argument for a negative or non-finite edge.
    void SetSize(const glm::vec3& size);

    ColliderShape WorldShape(const glm::vec3& lossyScale) const override;

private:
    glm::vec3 size_{1.0f};
};

}  // namespace engine
