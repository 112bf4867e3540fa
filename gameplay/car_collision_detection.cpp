// The car hit: the body under physics, the impulse and spin, the collider out, the wired event.
#include "gameplay/car_collision_detection.h"

#include <glm/gtx/norm.hpp>

#include "platform/random/random.h"

namespace gameplay {

// Turns a car's touch into a single throw of the body. OnTriggerEnter frees the body, draws the
// random strengths, applies impulse and spin, switches the collider off and then fires the event.
// The stored impulse, spin and hit count are updated even when no body is wired.
void CarCollisionDetection::Describe(engine::FieldVisitor& f) {
    Component::Describe(f);
    f("rb", rb);
    f("myCollider", myCollider);
    f("OnCarHit", OnCarHit);
    f("minHorizontalForce", minHorizontalForce);
    f("maxHorizontalForce", maxHorizontalForce);
    f("minVerticalForce", minVerticalForce);
    f("maxVerticalForce", maxVerticalForce);
    f("minTorqueForce", minTorqueForce);
    f("maxTorqueForce", maxTorqueForce);
}

void CarCollisionDetection::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Car")) return;
    engine::Rigidbody* body = rb.Get();
    // A kinematic body ignores forces, so this must come before AddForce and AddTorque.
    if (body) body->SetIsKinematic(false);

    const engine::Transform& car = other.GetGameObject().GetTransform();
    const glm::vec3 forward = GetTransform().Forward();
    // The member's own heading weighs three times the car's: headings +z and +x give (1, 0, 3),
    // about (0.32, 0, 0.95) once normalised.
    glm::vec3 direction = car.Forward() + 3.0f * forward;
    // A car driving straight at the member's back leaves no direction; throw it forward.
    direction = glm::length2(direction) > 1e-12f ? glm::normalize(direction) : forward;

    const float h = engine::Random::Range(minHorizontalForce, maxHorizontalForce);
    const float v = engine::Random::Range(minVerticalForce, maxVerticalForce);
    const float spin = engine::Random::Range(minTorqueForce, maxTorqueForce);

    lastImpulse_ = glm::vec3(direction.x * h, v, direction.z * h);
    lastSpin_ = car.Right() * spin;
    ++hits_;
    if (body) {
        body->AddForce(lastImpulse_, engine::ForceMode::Impulse);
        body->AddTorque(lastSpin_, engine::ForceMode::Impulse);
    }
    if (engine::Collider* collider = myCollider.Get()) {
        collider->SetEnabled(false);
        collider->SetIsTrigger(false);
    }
    // Fired last, so listeners find the throw applied and the collider off.
    OnCarHit.Invoke();
}

}  // namespace gameplay
