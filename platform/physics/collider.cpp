// Collider settings and its entry into and exit from the physics world.
#include "platform/physics/collider.h"

#include <fmt/format.h>

#include <stdexcept>

#include "platform/physics/physics_world.h"

namespace engine {

// Holds the settings shared by all collider shapes and ties enabling, disabling and destruction to
// registration in the physics world, with the binding's world pointer guarding each exit.
Collider::Collider() = default;

Collider::~Collider() {
    if (binding_ && binding_->world) binding_->world->Unregister(*this);
}

void Collider::Describe(FieldVisitor& fields) {
    fields("center", center_);
    fields("isTrigger", isTrigger_);
    fields("layer", layer_);
    fields("layerMask", layerMask_);
}

void Collider::SetLayer(int layer) {
    // Checked before assignment, since a layer is a bit position in the 32-bit mask.
    if (layer < 0 || layer >= kLayerCount)
        throw std::invalid_argument(
            fmt::format("collider layer {} is outside 0 to {}", layer, kLayerCount - 1));
    layer_ = layer;
}

Rigidbody* Collider::AttachedRigidbody() const {
    // While bound to a world, the body stored in the binding answers; otherwise it is looked up
    // from the object.
    if (binding_ && binding_->world) return binding_->attached;
    return PhysicsWorld::FindBody(GetGameObject());
}

void Collider::OnEnable() {
    // With no world for the object, enabling registers nothing.
    if (PhysicsWorld* world = PhysicsWorld::For(GetGameObject())) world->Register(*this);
}

void Collider::OnDisable() {
    if (binding_ && binding_->world) binding_->world->Unregister(*this);
}

}  // namespace engine
