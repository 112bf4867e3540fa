// SplineFollower: moves its object along a spline. It keeps an absolute position along its
// current spline (world units from the spline's start), a speed and a sideways offset, and every
// frame, while enabled, advances by speed x delta time and writes its object's world pose: the
// spline's place plus `offset` along the spline's right, facing the spline's forward with the
// spline's up. What happens at the end of a spline is set in the scene (`endBehaviour`).
//
// Followers step after ordinary components (execution order 100), so a position or speed that
// gameplay sets in its own frame step is the one written in that frame.
#pragma once

#include <array>

#include "platform/scene/component.h"
#include "platform/splines/spline.h"

namespace engine {

enum class SplineEndBehaviour {
    // Stays at the end (or at the start when moving backwards).
    Stop,
    // Wraps around to the other end of the same spline.
    Loop,
    // Carries the distance beyond the end onto the next spline, and so on along the chain;
    // stops at the end of the last spline.
    NextSpline,
};

template <>
struct EnumNames<SplineEndBehaviour> {
    static constexpr std::array<EnumEntry, 3> entries{{
        {"Stop", 0},
        {"Loop", 1},
        {"NextSpline", 2},
    }};
};

class SplineFollower : public Component {
public:
    static constexpr int kExecutionOrder = 100;

    // Settings: `spline`, `speed`, `position`, `offset`, `endBehaviour`.
    void Describe(FieldVisitor& fields) override;
    void Awake() override;
    void Update() override;

    // The spline followed now; nullptr when none is set or it has been destroyed.
    Spline* CurrentSpline() const { return spline_.Get(); }
    // Follows `spline` from now on, keeping the position (clamped to the new spline's length).
    void SetSpline(Spline& spline);

    // World units from the start of the current spline, always within [0, its length].
    float Position() const { return position_; }
    // Clamps to [0, length of the current spline]. The pose is written by the next frame step,
    // ApplyElapsed() or ApplyPose().
    void SetPosition(float position);

    // World units per second; a negative speed moves backwards along the spline (the object
    // still faces the spline's forward direction).
    float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }

    // Sideways offset in world units, positive to the right of the spline's forward direction.
    float Offset() const { return offset_; }
    void SetOffset(float offset) { offset_ = offset; }

    SplineEndBehaviour EndBehaviour() const { return endBehaviour_; }
    void SetEndBehaviour(SplineEndBehaviour behaviour) { endBehaviour_ = behaviour; }

    // Advances by speed x `deltaTime` and writes the pose at once, whether or not the follower
    // is enabled (for a follower moved in the middle of a frame).
    void ApplyElapsed(float deltaTime);
    // Moves `distance` world units along the track (negative: backwards) with the end
    // behaviour, without writing the pose.
    void Advance(float distance);
    // Goes on to the spline after the current one, at the same place along the track: the
    // position drops by the old spline's length (clamped into the next spline). False, and
    // nothing changes, when there is no spline or no next spline.
    bool MoveToNextSpline();
    // Writes the object's world pose for the current spline, position and offset.
    void ApplyPose();

private:
    bool HasSpline();

    Ref<Spline> spline_;
    float speed_ = 0.0f;
    float position_ = 0.0f;
    float offset_ = 0.0f;
    SplineEndBehaviour endBehaviour_ = SplineEndBehaviour::NextSpline;
    bool reportedMissing_ = false;
};

}  // namespace engine
