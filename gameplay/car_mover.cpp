// The car's cycle and its pose.
#include "gameplay/car_mover.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/render/look_rotation.h"
#include "platform/runtime/engine.h"
#include "platform/scene/transform.h"
#include "platform/serial/load_context.h"

namespace gameplay {

void CarMover::Describe(engine::FieldVisitor& f) {
    Component::Describe(f);
    f("from", from);
    f("to", to);
    f("travelTime", travelTime);
    f("waitTime", waitTime);
    f("phase", phase);
    f("pingPong", pingPong);
}

void CarMover::OnLoaded(engine::LoadContext& context) {
    (void)context;
    // The negated test also refuses NaN.
    if (!(travelTime > 0.0f))
        throw engine::SceneDataError(
            "travelTime", fmt::format("the time for one way must be above 0 (is {})", travelTime));
}

void CarMover::Awake() {
    engine::Transform& t = GetTransform();
    // The placed pose must be read before Apply overwrites the transform, since every later pose
    // is built on it.
    origin_ = t.LocalPosition();
    placedRotation_ = t.LocalRotation();
    clock_ = 0.0f;
    Apply();
}

void CarMover::Update() {
    clock_ += engine::Time().DeltaTime();
    Apply();
}

float CarMover::Period() const {
    // The same lower limits as in PoseAt, so the wrap and the split into ways agree.
    float way = std::max(travelTime, 1e-3f) + std::max(waitTime, 0.0f);
    return pingPong ? 2.0f * way : way;
}

// With the default times a way lasts 3 s and the cycle 6 s: t = 5 is 2 s into the way back, 1 s
// past its wait, so s = 0.5 and the car is midway, facing `from`.
CarMover::Pose CarMover::PoseAt(float t) const {
    const float travel = std::max(travelTime, 1e-3f);
    const float wait = std::max(waitTime, 0.0f);
    const float way = travel + wait;
    float inCycle = std::fmod(t, Period());
    // fmod keeps the sign of t: with a period of 6, t = -1 gives -1, which becomes 5.
    if (inCycle < 0.0f) inCycle += Period();
    bool back = pingPong && inCycle >= way;
    float inWay = back ? inCycle - way : inCycle;
    float s = inWay < wait ? 0.0f : std::min((inWay - wait) / travel, 1.0f);
    glm::vec3 start = back ? to : from;
    glm::vec3 end = back ? from : to;
    return Pose{start + (end - start) * s, end - start};
}

void CarMover::Apply() {
    Pose pose = PoseAt(clock_ + phase);
    engine::Transform& t = GetTransform();
    // Set from the placed pose each time, not added to the last one, so no error builds up.
    t.SetLocalPosition(origin_ + placedRotation_ * pose.offset);
    // When there is no facing to be had, the car keeps its present rotation.
    if (auto facing = engine::LookRotation(pose.facing))
        t.SetLocalRotation(placedRotation_ * *facing);
}

}  // namespace gameplay
