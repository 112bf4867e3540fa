// PhysicsSystem: the physics world and its fixed-step clock. The runtime owns one.
//
// Where it runs: in the physics phase of Runtime::Step, after the frame's starts (so no
// component hears a contact before its Start, and a Start that places colliders is seen by the
// frame's steps) and before the updates, like a fixed-step physics pass. It adds the frame's
// scaled delta time to an accumulator and runs one fixed step of 1/60 s for each whole step
// accumulated (at most kMaxStepsPerFrame; a longer backlog is dropped). A time scale of 0
// stops physics. Each step:
//   1. syncs the colliders' poses and settings from the scene (static and kinematic colliders
//      follow their objects; changed settings are rebuilt), and the dynamic bodies' settings,
//      velocities and forces;
//   2. steps the Bullet world (gravity, contacts of dynamic bodies);
//   3. writes the dynamic bodies' poses and velocities back to their objects;
//   4. delivers trigger contacts that began or ended in the step: first every OnTriggerExit,
//      then every OnTriggerEnter, each in the order of the pair's colliders (the order in which
//      the colliders entered the world, the earlier collider of a pair first). For a pair
//      (A, B) the call goes to the enabled components of A's object (with B), then of the object
//      of A's rigid body when that is another object, then to B's object and B's body's object
//      (with A), each in component order.
// A component that is disabled, or whose object is being destroyed, is skipped; once either
// collider of a pair is disabled or being destroyed, that pair gets no further calls.
//
// Same inputs give the same results: the step is fixed and the delivery order does not depend
// on memory addresses.
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "platform/physics/physics_options.h"

namespace engine {

class PhysicsWorld;

class PhysicsSystem {
public:
    static constexpr double kFixedTimeStep = 1.0 / 60.0;
    static constexpr int kMaxStepsPerFrame = 8;

    explicit PhysicsSystem(PhysicsOptions options = {});
    ~PhysicsSystem();
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    // The physics phase of a frame that lasted `scaledDelta` seconds of game time: the fixed
    // steps owed, with their trigger contacts.
    void Advance(double scaledDelta);

    // World gravity, (0, -9.81, 0) by default.
    glm::vec3 Gravity() const;
    void SetGravity(const glm::vec3& gravity);

    // Fixed steps run so far.
    long StepCount() const;
    // Trigger pairs overlapping after the last step.
    std::size_t TriggerPairCount() const;

    // The world behind the system; internal to the physics components.
    PhysicsWorld& Backend() { return *world_; }

private:
    std::unique_ptr<PhysicsWorld> world_;
    double accumulator_ = 0.0;
};

}  // namespace engine
