// Collider: the shape of a scene object in the physics world. A collider takes part while it
// is enabled on an active object. Its pose is its object's world pose, moved by `center` in
// the object's local frame (scaled with the object); its size follows the object's scale.
// Setting changes made at run time take effect at the next physics step.
//
// A trigger collider pushes nothing: when it starts or stops overlapping another collider,
// the enabled components of both objects receive OnTriggerEnter / OnTriggerExit with the other
// collider (see PhysicsSystem for the rules). A collider that leaves the world (disabled, its
// object deactivated or destroyed) ends its contacts without OnTriggerExit.
//
// Filtering. Each collider sits on one `layer` (0 to 31) and meets only colliders whose layer
// is in its `layerMask` (bit i stands for layer i; the default -1 holds every layer); a pair
// is tested only when each side's mask holds the other's layer. On top of that, a pair of
// non-trigger colliders is never tested for contacts (it only collides physically when a
// dynamic rigid body carries one of them), and colliders of one object, or of one rigid body,
// never meet each other. A crowd of trigger members that never need to see each other puts the
// members on a layer of their own and leaves that layer out of their mask.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/scene/component.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;
class TriggerContacts;
struct ColliderBinding;

// A collider's shape in world units.
struct ColliderShape {
    enum class Kind { Sphere, Box, Capsule };
    Kind kind = Kind::Sphere;
    // Sphere: x is the radius. Box: the half extents. Capsule: x is the radius, y the whole
    // height (caps included), z the axis (0 x, 1 y, 2 z).
    glm::vec3 dims{0.0f};

    friend bool operator==(const ColliderShape&, const ColliderShape&) = default;
};

class Collider : public Component {
public:
    static constexpr int kLayerCount = 32;

    ~Collider() override;
    void Describe(FieldVisitor& fields) override;

    const glm::vec3& Center() const { return center_; }
    void SetCenter(const glm::vec3& center) { center_ = center; }
    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger) { isTrigger_ = trigger; }
    int Layer() const { return layer_; }
    // std::invalid_argument outside 0 to 31.
    void SetLayer(int layer);
    int LayerMask() const { return layerMask_; }
    void SetLayerMask(int mask) { layerMask_ = mask; }

    // The rigid body that moves this collider: the enabled Rigidbody on its object or on the
    // nearest parent that has one; nullptr for a static collider.
    Rigidbody* AttachedRigidbody() const;
    bool CompareTag(std::string_view tag) const { return GetGameObject().CompareTag(tag); }

    // The shape in world units for the object's world scale.
    virtual ColliderShape WorldShape(const glm::vec3& lossyScale) const = 0;

    void OnEnable() final;
    void OnDisable() final;

protected:
    Collider();

private:
    friend class PhysicsWorld;
    friend class TriggerContacts;

    std::unique_ptr<ColliderBinding> binding_;  // physics-side state, made on first enable
    glm::vec3 center_{0.0f};
    bool isTrigger_ = false;
    int layer_ = 0;
    int layerMask_ = -1;
};

}  // namespace engine
