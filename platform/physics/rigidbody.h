// Rigidbody: puts its object under physics. A kinematic body follows its transform (scripts
// and followers move it) and moves its colliders with it; a dynamic body is moved by the
// physics world (gravity, forces, contacts with non-trigger colliders) and its pose is written
// back to its object's transform after every physics step. The colliders on the body's object
// and below it (down to another Rigidbody) belong to it.
//
// Switching to dynamic at run time takes effect at the next physics step, from the object's
// pose at that time, with the body's current velocity, so an impulse given in the same frame
// as the switch is kept. Forces given to a kinematic body are ignored.
#pragma once

#include <array>
#include <memory>

#include <glm/glm.hpp>

#include "platform/scene/component.h"

namespace engine {

class PhysicsWorld;
struct BodyBinding;

enum class ForceMode {
    Force,           // newtons, spread over the next physics step (change of velocity F/m·dt)
    Acceleration,    // like Force, without the mass (a·dt)
    Impulse,         // newton seconds, an instant change of momentum (J/m)
    VelocityChange,  // an instant change of velocity, without the mass
};

template <>
struct EnumNames<ForceMode> {
    static constexpr std::array<EnumEntry, 4> entries{
        {{"Force", 0}, {"Acceleration", 1}, {"Impulse", 2}, {"VelocityChange", 3}}};
};

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;
    void Describe(FieldVisitor& fields) override;

    bool IsKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool use) { useGravity_ = use; }
    // Kilograms; std::invalid_argument unless positive and finite.
    float Mass() const { return mass_; }
    void SetMass(float mass);
    // Fraction of the velocity (angular velocity) lost per second, 0 to 1;
    // std::invalid_argument outside that range.
    float Drag() const { return drag_; }
    void SetDrag(float drag);
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);

    // World units per second; read back from the physics world after every step.
    const glm::vec3& Velocity() const { return velocity_; }
    void SetVelocity(const glm::vec3& velocity);
    // Radians per second about the world axes.
    const glm::vec3& AngularVelocity() const { return angularVelocity_; }

    // Impulse and VelocityChange change Velocity() at once; Force and Acceleration act on the
    // next physics step.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    // A torque about the world axes. VelocityChange changes AngularVelocity() at once; the
    // others act on the next physics step (Impulse and Force through the inertia of the
    // body's shapes).
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    void OnEnable() final;
    void OnDisable() final;

private:
    friend class PhysicsWorld;

    std::unique_ptr<BodyBinding> binding_;  // physics-side state, made on first enable
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;

    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};
    bool velocityChanged_ = false;         // pushed into the world at the next step
    glm::vec3 pendingAcceleration_{0.0f};  // linear, for the next step
    glm::vec3 pendingAngularAcceleration_{0.0f};
    glm::vec3 pendingTorque_{0.0f};
    glm::vec3 pendingTorqueImpulse_{0.0f};
};

}  // namespace engine
