// A free-steering member: speed, turning, movement and the turn markers.
#include "gameplay/character.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/render/look_rotation.h"
#include "platform/runtime/engine.h"

namespace gameplay {

// Steers one member by easing its speed and heading towards targets set from outside. Update
// blends the speed first, since the turn rate depends on it, then turns the heading through
// SlerpVector, and moves and faces the object along the result. Turn markers only raise events;
// TurnLeft and TurnRight change the target alone, and later updates swing the heading round.
glm::vec3 SlerpVector(const glm::vec3& from, const glm::vec3& to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float fromLength = glm::length(from);
    const float toLength = glm::length(to);
    // A zero vector has no direction to turn from. A new member starts this way, so its heading
    // first grows straight towards the target.
    if (fromLength < 1e-6f || toLength < 1e-6f) return glm::mix(from, to, t);
    const glm::vec3 a = from / fromLength;
    const glm::vec3 b = to / toLength;
    const float cosine = std::clamp(glm::dot(a, b), -1.0f, 1.0f);
    const float angle = std::acos(cosine);
    const float length = fromLength + (toLength - fromLength) * t;
    // Nearly parallel vectors give no usable cross product for an axis, so the directions are
    // blended instead.
    if (angle < 1e-6f) return glm::normalize(glm::mix(a, b, t)) * length;
    glm::vec3 axis = glm::cross(a, b);
    if (glm::length(axis) < 1e-6f) {
        // Opposite directions: turn about the vertical axis, or about x for vertical ones.
        const glm::vec3 up(0.0f, 1.0f, 0.0f);
        axis = glm::length(glm::cross(a, up)) < 1e-6f ? glm::vec3(1.0f, 0.0f, 0.0f) : up;
    }
    const glm::quat turn = glm::angleAxis(angle * t, glm::normalize(axis));
    return (turn * a) * length;
}

void Character::Describe(engine::FieldVisitor& f) {
    Component::Describe(f);
    f("targetSpeed", targetSpeed);
    f("referenceSpeed", referenceSpeed);
    f("targetDirection", targetDirection);
}

void Character::Update() {
    const float dt = engine::Time().DeltaTime();
    // The clamp keeps a long frame from overshooting the target; at dt = 0.02 the speed closes 6%
    // of the gap.
    _currentSpeed = glm::mix(_currentSpeed, targetSpeed, std::clamp(dt * 3.0f, 0.0f, 1.0f));
    // The rate is 1 at the reference speed and 0.5 at half of it; a zero reference stops turning
    // instead of dividing by zero.
    const float turnRate = referenceSpeed != 0.0f ? _currentSpeed / referenceSpeed : 0.0f;
    _currentDirection = SlerpVector(_currentDirection, targetDirection, dt * turnRate);
    _currentVelocity = _currentSpeed * _currentDirection;
    engine::Transform& t = GetTransform();
    t.SetPosition(t.Position() + _currentVelocity * dt);
    if (auto rotation = engine::LookRotation(_currentDirection)) t.SetRotation(*rotation);
}

void Character::OnTriggerEnter(engine::Collider& other) {
    if (other.CompareTag("Left"))
        OnTurnLeft.Invoke();
    else if (other.CompareTag("Right"))
        OnTurnRight.Invoke();
}

void Character::TurnRight() {
    targetDirection =
        glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)) * targetDirection;
}

void Character::TurnLeft() {
    targetDirection =
        glm::angleAxis(glm::radians(-90.0f), glm::vec3(0.0f, 1.0f, 0.0f)) * targetDirection;
}

}  // namespace gameplay
