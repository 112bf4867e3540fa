// SplineCharacter: one animal of the player's crowd. It moves along the track on a spline
// follower of its own. The crowd controller gives it the leader's follower as reference, the
// run speed and a slot, and tells it when to run and when to stop.
//
// Run mode (a target speed other than 0): the speed eases towards the target; the member does
// not correct its place. Glide mode (target speed 0): the member glides along the track until
// it stands at its slot, the leader's place minus the slot's forward offset; past the end of
// a spline it goes on to the next, and at the end (or the start) of the track it stops there.
// A new slot makes the visible model hop over to it. A member leaves the crowd through Remove
// (after a hit: it spins, shrinks and is destroyed) or Collect (at the finish collector: it
// runs on by itself); both raise OnRemove.
//
// The member's object must carry the follower (`splineController`, normally disabled in the
// template: the first slot enables it), a model child (`modelTransform`) and an animator with
// a float "Speed" and a trigger "Spin" somewhere at or under it.
#pragma once

#include <limits>

#include "gameplay/crowd_order.h"
#include "gameplay/spot.h"
#include "platform/anim/animator.h"
#include "platform/core/event.h"
#include "platform/scene/component.h"
#include "platform/splines/spline_follower.h"

namespace gameplay {

class SplineCharacter : public engine::Component {
    // The state a frame step reads comes first, in the object's first cache lines, which the
    // step lists fetch ahead.
    float _currentSpeed = 0.0f;  // as last given to the follower
    // "Speed" as last given to the animator; none yet (NaN differs from every value), so the
    // first step gives both their values.
    float _animatorSpeed = std::numeric_limits<float>::quiet_NaN();
    float _smoothSpeed = 0.0f;  // velocity state of the smoothing step (speed and glide)
    float expectedPosition = 0.0f;
    bool _removed = false;
    engine::Ref<engine::Animator> _animator;

public:
    // How a member left its crowd, if it did.
    enum class Departure { None, Removed, Collected };

    float targetSpeed = 0.0f;     // 0: gliding into the slot
    float referenceSpeed = 0.0f;  // the crowd's run speed; "Speed" reads 1 at this speed
    engine::Ref<engine::SplineFollower> referenceSplineController;  // the leader's follower
    engine::Ref<engine::SplineFollower> splineController;           // this member's follower
    float startInertia = 0.1f;  // smoothing time of speed changes while running
    float stopInertia = 0.2f;   // smoothing time of the glide (the controller sets it)
    Spot spot;                  // the slot (or the record from data)
    engine::Ref<engine::GameObject> modelTransform;  // the visible model, a child

    // Raised when the member leaves the crowd (Remove or Collect), with the member.
    engine::Event<SplineCharacter&> OnRemove;

    void Describe(engine::FieldVisitor& f) override;
    void OnLoaded(engine::LoadContext& context) override;
    void Awake() override;
    void Update() override;

    // The target speed; 0 starts the glide from the current speed.
    void SetSpeed(float speed);
    // Takes the slot and moves there; the model hops over from where the animal stood.
    void SetSpot(const Spot& newSpot);
    // Leaves after a hit: spins, and shrinks away 2 s later (then its object is destroyed).
    // Only the first call does anything.
    void Remove();
    // Leaves at the finish collector and runs on by itself.
    void Collect();

    // Asks the processor for the parts of this member that joining a crowd reads (itself, its
    // object, follower, model, animator and OnRemove's listener list), so that a member that
    // waited long (cold in memory) costs one wait on memory instead of one per part.
    void PrefetchForJoin() const;

    // The slot's place along this member's own spline, counting at most one spline between
    // this member's spline and the leader's.
    float GetExpectedPosition() const;

    float CurrentSpeed() const { return _currentSpeed; }
    float SmoothSpeed() const { return _smoothSpeed; }
    float ExpectedPosition() const { return expectedPosition; }
    bool IsRemoved() const { return _removed; }
    Departure GetDeparture() const { return departure_; }
    bool HasLeft() const { return departure_ != Departure::None; }
    engine::Animator* GetAnimator() const { return _animator.Get(); }

private:
    // Gives the follower `speed` and the animator its "Speed" (1 at the reference speed).
    void UpdateSpeed(float speed);
    float AnimatorSpeed(float speed) const;
    void Glide(engine::SplineFollower& follower, float deltaTime);

    Departure departure_ = Departure::None;

    // The member's place in the running order of the crowd that holds it.
    friend class CrowdOrder;
    CrowdOrder::Place crowdPlace_;
};

}  // namespace gameplay
