// Spline follower: movement along a chain of splines and the pose it writes.
#include "platform/splines/spline_follower.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/log/log.h"
#include "platform/runtime/engine.h"
#include "platform/scene/transform.h"

namespace engine {

namespace {

// A chain of splines of no length that leads back to itself must not hold a frame forever.
constexpr int kMaxSplineHops = 64;

// Limits a place to [0, length]: on a spline of 10 units, 12 becomes 10 and -3 becomes 0.
float ClampAlongSpline(float value, float length) {
    if (!(value > 0.0f)) return 0.0f;  // also NaN
    return value < length ? value : length;
}

}  // namespace

void SplineFollower::Describe(FieldVisitor& fields) {
    fields("spline", spline_);
    fields("speed", speed_);
    fields("position", position_);
    fields("offset", offset_);
    fields("endBehaviour", endBehaviour_);
}

// The spline has to be built before the clamp: an unbuilt one still has length 0, and the position
// set in the scene would be cut down to 0.
void SplineFollower::Awake() {
    if (Spline* s = spline_.Get()) {
        s->EnsureBuilt();
        position_ = ClampAlongSpline(position_, s->Length());
    }
}

void SplineFollower::Update() {
    if (!HasSpline()) return;
    ApplyElapsed(Time().DeltaTime());
}

// Reports a missing spline once, not on every frame; SetSpline() clears the flag, so a spline lost
// later is reported again.
bool SplineFollower::HasSpline() {
    if (spline_) return true;
    if (!reportedMissing_) {
        reportedMissing_ = true;
        Log::Error(fmt::format("SplineFollower on \"{}\" has no spline to follow; it stays where "
                               "it is",
                               GetGameObject().Name()),
                   &GetGameObject());
    }
    return false;
}

void SplineFollower::SetSpline(Spline& spline) {
    spline.EnsureBuilt();
    spline_ = &spline;
    position_ = ClampAlongSpline(position_, spline.Length());
    reportedMissing_ = false;
}

// Without a spline there is no length to clamp to, so the value is kept as given, even a negative
// one, until SetSpline() clamps it.
void SplineFollower::SetPosition(float position) {
    Spline* s = spline_.Get();
    position_ =
        s ? ClampAlongSpline(position, s->Length()) : (std::isnan(position) ? 0.0f : position);
}

void SplineFollower::ApplyElapsed(float deltaTime) {
    if (!HasSpline()) return;
    // This may move the follower to another spline, so ApplyPose() reads spline_ afresh
    // afterwards.
    Advance(speed_ * deltaTime);
    ApplyPose();
}

void SplineFollower::Advance(float distance) {
    Spline* const current = spline_.Get();
    if (!current || !std::isfinite(distance)) return;
    Spline* s = current;
    float p = position_ + distance;
    float length = s->Length();
    switch (endBehaviour_) {
        case SplineEndBehaviour::Loop:
            if (!(length > 0.0f)) {
                p = 0.0f;
            } else if (p < 0.0f || p > length) {
                // fmod keeps the sign of p: on a loop of 10 units, 23 becomes 3, and -3 stays -3
                // until the length is added, giving 7. A p of exactly 10 does not get here and
                // stays at the end.
                p = std::fmod(p, length);
                if (p < 0.0f) p += length;
            }
            p = ClampAlongSpline(p, length);
            break;
        case SplineEndBehaviour::NextSpline:
            // With splines of 10 and 5 units, a p of 12 becomes 2 on the second. A negative p
            // skips the loop, so backward movement stops at the start of the current spline.
            for (int hops = 0; p > length; ++hops) {
                Spline* next = s->NextSpline();
                if (!next || hops == kMaxSplineHops) break;
                next->EnsureBuilt();
                p -= length;
                s = next;
                length = s->Length();
            }
            if (s != current) spline_ = s;
            p = ClampAlongSpline(p, length);
            break;
        case SplineEndBehaviour::Stop:
        default: p = ClampAlongSpline(p, length); break;
    }
    position_ = p;
}

// A follower that has not reached the end lands on the next spline's start: position 4 on a spline
// of 10 units gives -6, which clamps to 0.
bool SplineFollower::MoveToNextSpline() {
    Spline* s = spline_.Get();
    Spline* next = s ? s->NextSpline() : nullptr;
    if (!next) return false;
    next->EnsureBuilt();
    position_ = ClampAlongSpline(position_ - s->Length(), next->Length());
    spline_ = next;
    return true;
}

void SplineFollower::ApplyPose() {
    Spline* s = spline_.Get();
    if (!s) return;
    SplineFrame f = s->Sample(position_);
    Transform& t = GetTransform();
    // The matrix columns are the object's x, y and z axes in the world, so its +x points along the
    // spline's right and its +z along the spline's forward.
    t.SetPositionAndRotation(f.position + f.right * offset_,
                             glm::quat_cast(glm::mat3(f.right, f.up, f.forward)));
}

}  // namespace engine
