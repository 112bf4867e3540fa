// Character: a member of the free-steering crowd. It moves freely in a direction of its own:
// its speed eases towards the target speed, its direction turns towards the target direction
// (faster the faster it runs; a standing member does not turn), and its object moves and faces
// that way. Turn markers tagged "Left" and "Right" raise OnTurnLeft / OnTurnRight.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/event.h"
#include "platform/physics/collider.h"
#include "platform/scene/component.h"

namespace gameplay {

class Character : public engine::Component {
public:
    float targetSpeed = 0.0f;
    float referenceSpeed = 0.0f;  // the crowd's run speed; must not be 0
    glm::vec3 targetDirection{0.0f, 0.0f, 1.0f};

    engine::Event<> OnTurnLeft;
    engine::Event<> OnTurnRight;

    void Describe(engine::FieldVisitor& f) override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // A quarter turn of the target direction about the vertical axis: right turns +z to +x.
    void TurnLeft();
    void TurnRight();

    // Write-only in play; the getter is for tests and tools.
    void SetCurrentDirection(const glm::vec3& direction) { _currentDirection = direction; }
    glm::vec3 CurrentDirection() const { return _currentDirection; }
    float CurrentSpeed() const { return _currentSpeed; }
    glm::vec3 CurrentVelocity() const { return _currentVelocity; }

private:
    float _currentSpeed = 0.0f;
    glm::vec3 _currentVelocity{0.0f};
    glm::vec3 _currentDirection{0.0f};
};

// Spherical interpolation between two vectors: the direction turns through the angle between
// them and the length changes linearly; `t` is clamped to [0, 1]. A zero vector at either end
// gives a straight line; opposite directions turn about the vertical axis.
glm::vec3 SlerpVector(const glm::vec3& from, const glm::vec3& to, float t);

}  // namespace gameplay
