// CarCollisionDetection: the car-hit reaction of a crowd member's body. When a collider tagged
// "Car" touches it, the body is handed to physics and thrown away from the car and upwards,
// spinning about the car's right axis, its collider stops meeting anything as a trigger, and
// `OnCarHit` fires (the scene wires it to the member's SplineCharacter.Remove).
//
// The three random values come from the engine's shared generator in this order: the
// horizontal impulse, the vertical impulse, the spin.
#pragma once

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/component.h"
#include "platform/serial/wired_event.h"

namespace gameplay {

class CarCollisionDetection : public engine::Component {
public:
    engine::Ref<engine::Rigidbody> rb;         // the body thrown (kinematic until the hit)
    engine::Ref<engine::Collider> myCollider;  // the collider that meets cars
    engine::WiredEvent OnCarHit;               // fired after every hit
    float minHorizontalForce = 50.0f;
    float maxHorizontalForce = 100.0f;
    float minVerticalForce = 50.0f;
    float maxVerticalForce = 100.0f;
    float minTorqueForce = 5.0f;
    float maxTorqueForce = 50.0f;

    void Describe(engine::FieldVisitor& f) override;
    void OnTriggerEnter(engine::Collider& other) override;

    // The impulse and spin of the last hit (newton seconds), for tests and tools.
    glm::vec3 LastImpulse() const { return lastImpulse_; }
    glm::vec3 LastSpin() const { return lastSpin_; }
    int HitCount() const { return hits_; }

private:
    glm::vec3 lastImpulse_{0.0f};
    glm::vec3 lastSpin_{0.0f};
    int hits_ = 0;
};

}  // namespace gameplay
