// ApproachStart: holds a car still until the crowd comes near, then lets it go. It sits on a
// lane object with a CarMover: before the first frame it switches the mover off, so the car
// stands at the pose of its `phase`, and it switches the mover on `delay` seconds after the
// crowd's front comes within `distance` units of the lane. From then on the car runs its
// cycle as usual.
//
// The distance is measured along the lane's forward axis as the level placed it (its local z,
// the way the track runs through the lane when the lane is placed across it; the car mover
// turns the object with the car, so the placed pose is the mover's). The crowd's front is
// where the leader's trigger sphere stands (the crowd keeps it at its front member), or the
// leader itself without one. So a crowd that runs on at its run speed always meets the car at
// the same place, whenever it set off and whichever members it has lost; only a crowd that
// stops, lets the car pass, and goes again crosses unharmed.
//
// The leader is the `leader` object when the level sets one, else the object tagged
// "Player", found before the first frame. Without either, the car is never let go.
#pragma once

#include <optional>

#include "platform/core/ref.h"
#include "platform/scene/component.h"

namespace gameplay {

class CarMover;

class ApproachStart : public engine::Component {
public:
    engine::Ref<engine::GameObject> leader;  // the crowd's leader; default: tagged "Player"
    float distance = 10.0f;                  // world units before the lane
    float delay = 0.0f;                      // seconds from the approach to the car's start

    void Describe(engine::FieldVisitor& fields) override;
    void OnLoaded(engine::LoadContext& context) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    // The leader has come within `distance` (the delay may still be running).
    bool Approached() const { return approached_; }
    // The car has been let go.
    bool Released() const { return released_; }
    // How far the crowd's front stands before the lane along its forward axis (negative once
    // past), or nothing without a leader.
    std::optional<float> LeaderDistance() const;

private:
    engine::Ref<CarMover> car_;
    bool approached_ = false;
    bool released_ = false;
    float waited_ = 0.0f;
};

}  // namespace gameplay
