// RenderBounds: a sphere, in its object's space, that holds every mesh drawn by the mesh
// renderers on its object and below it. The window tests this one sphere against the camera's
// view before any of those renderers: when it lies wholly outside, none of them is looked at
// further (no world matrix, no sphere of its own), which is what makes a large crowd that is
// mostly out of view cheap. A renderer belongs to the nearest enabled RenderBounds on its own
// object or above it. The sphere must hold the meshes in every pose their objects take below
// it (an animator moving its own object moves the sphere with it); a mesh reaching outside
// vanishes while the sphere is out of view.
#pragma once

#include <glm/glm.hpp>

#include "platform/render/slot_list.h"
#include "platform/render/view_frustum.h"
#include "platform/scene/component.h"

namespace engine {

class RenderBounds : public Component {
public:
    RenderBounds() = default;
    ~RenderBounds() override;

    void Describe(FieldVisitor& fields) override;
    void OnEnable() override;
    void OnDisable() override;

    glm::vec3 Center() const { return center_; }
    void SetCenter(glm::vec3 center) { center_ = center; }
    float Radius() const { return radius_; }
    // Negative radii count as 0.
    void SetRadius(float radius) { radius_ = radius; }
    // The sphere placed by the object's world matrix (grown by its largest axis scale).
    BoundingSphere WorldSphere() const;

private:
    friend class RenderRegistry;

    glm::vec3 center_{0.0f};
    float radius_ = 1.0f;
    RegistrySlot slot_;
};

}  // namespace engine
