// Rigidbody settings, velocities and forces; the physics world applies them at its steps.
#include "platform/physics/rigidbody.h"

#include <fmt/format.h>

#include <cmath>
#include <stdexcept>

#include "platform/physics/physics_system.h"
#include "platform/physics/physics_world.h"

namespace engine {

// Holds a body's settings and motion and queues changes for the physics world rather than calling
// the simulation itself. Velocity changes land in the velocity fields at once and raise
// velocityChanged_, while forces and accelerations add up in the pending fields until a step takes
// them. The world is reached directly only to register, unregister or switch mode, and then only
// through a binding whose world is set.
Rigidbody::Rigidbody() = default;

// OnDisable may already have unregistered the body, or it was never enabled and has no binding, so
// both pointers are tested.
Rigidbody::~Rigidbody() {
    if (binding_ && binding_->world) binding_->world->Unregister(*this);
}

void Rigidbody::Describe(FieldVisitor& fields) {
    // Binds the members directly, so values read through here skip the range checks of the
    // setters.
    fields("mass", mass_);
    fields("drag", drag_);
    fields("angularDrag", angularDrag_);
    fields("useGravity", useGravity_);
    fields("isKinematic", isKinematic_);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    if (binding_ && binding_->world) binding_->world->BodyModeChanged(*this);
}

void Rigidbody::SetMass(float mass) {
    if (!std::isfinite(mass) || !(mass > 0.0f))
        throw std::invalid_argument(
            fmt::format("rigid body mass must be positive and finite, got {}", mass));
    mass_ = mass;
}

namespace {
// NaN fails the isfinite test; both ends, 0 and 1, are accepted.
float CheckedDrag(float drag) {
    if (!std::isfinite(drag) || drag < 0.0f || drag > 1.0f)
        throw std::invalid_argument(fmt::format("rigid body drag must be 0 to 1, got {}", drag));
    return drag;
}
}  // namespace

void Rigidbody::SetDrag(float drag) { drag_ = CheckedDrag(drag); }
void Rigidbody::SetAngularDrag(float drag) { angularDrag_ = CheckedDrag(drag); }

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
    velocity_ = velocity;
    velocityChanged_ = true;
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (isKinematic_) return;
    // A bad mass from a scene file is reported (and replaced by 1) at the body's next step.
    float mass = std::isfinite(mass_) && mass_ > 0.0f ? mass_ : 1.0f;
    switch (mode) {
        // Divided by the mass at the time of the call, so a later SetMass does not rescale a force
        // already queued.
        case ForceMode::Force: pendingAcceleration_ += force / mass; break;
        case ForceMode::Acceleration: pendingAcceleration_ += force; break;
        case ForceMode::Impulse:
            // With mass 2, an impulse of (6, 0, 0) adds (3, 0, 0) to the velocity at once.
            velocity_ += force / mass;
            velocityChanged_ = true;
            break;
        case ForceMode::VelocityChange:
            velocity_ += force;
            velocityChanged_ = true;
            break;
    }
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    if (isKinematic_) return;
    switch (mode) {
        // Kept as a torque, undivided, because the inertia depends on the body's shapes, which are
        // not known here.
        case ForceMode::Force: pendingTorque_ += torque; break;
        case ForceMode::Acceleration: pendingAngularAcceleration_ += torque; break;
        case ForceMode::Impulse: pendingTorqueImpulse_ += torque; break;
        case ForceMode::VelocityChange:
            angularVelocity_ += torque;
            velocityChanged_ = true;
            break;
    }
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::For(GetGameObject())) world->Register(*this);
}

void Rigidbody::OnDisable() {
    if (binding_ && binding_->world) binding_->world->Unregister(*this);
}

}  // namespace engine
