// The car that waits for the crowd.
#include "gameplay/approach_start.h"

#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <fmt/format.h>

#include "gameplay/car_mover.h"
#include "platform/physics/sphere_collider.h"
#include "platform/runtime/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"
#include "platform/serial/load_context.h"

namespace gameplay {

namespace {

// Where the crowd's front is: the crowd keeps its leader's trigger sphere at its front member.
glm::vec3 FrontOf(const engine::GameObject& leader) {
    // Takes the first trigger sphere in component order, its centre carried into world space; a
    // sphere that is not a trigger is passed over. Without one, the leader's own position stands
    // in.
    const engine::Transform& t = leader.GetTransform();
    for (std::size_t i = 0; i < leader.ComponentCount(); ++i)
        if (auto* sphere = dynamic_cast<const engine::SphereCollider*>(leader.ComponentAt(i)))
            if (sphere->IsTrigger()) return t.TransformPoint(sphere->Center());
    return t.Position();
}

}  // namespace

void ApproachStart::Describe(engine::FieldVisitor& f) {
    Component::Describe(f);
    f("leader", leader);
    f("distance", distance);
    f("delay", delay);
}

void ApproachStart::OnLoaded(engine::LoadContext& context) {
    (void)context;
    // A NaN would make the comparison in Update false and let the car go on the first frame with a
    // known distance.
    if (!std::isfinite(distance))
        throw engine::SceneDataError(
            "distance", fmt::format("the distance must be a number (is {})", distance));
    // Written as a negated comparison so that NaN fails it too.
    if (!(delay >= 0.0f) || !std::isfinite(delay))
        throw engine::SceneDataError("delay",
                                     fmt::format("the delay must be 0 or more (is {})", delay));
    if (!GetComponent<CarMover>())
        throw engine::SceneDataError("", "the object has no CarMover: there is no car to hold");
}

void ApproachStart::Awake() {
    // The mover is held before its first update, so its clock has not moved when Update switches
    // it on.
    car_ = GetComponent<CarMover>();
    if (CarMover* car = car_.Get()) car->SetEnabled(false);
}

void ApproachStart::Start() {
    if (!leader)
        if (engine::GameObject* player = engine::GetWorld().FindWithTag("Player")) leader = player;
}

std::optional<float> ApproachStart::LeaderDistance() const {
    const engine::GameObject* lead = leader.Get();
    const CarMover* car = car_.Get();
    if (!lead || !car) return std::nullopt;
    // The car mover turns and moves the object with the car: the lane is where the mover
    // found the object placed.
    glm::vec3 lanePosition = car->PlacedPosition();
    glm::quat laneRotation = car->PlacedRotation();
    // The placed pose is relative to the parent, while the crowd's front is in world space, so the
    // pose is lifted into world space before the two are compared.
    if (const engine::GameObject* parent = GetGameObject().Parent()) {
        const engine::Transform& p = parent->GetTransform();
        lanePosition = p.TransformPoint(lanePosition);
        laneRotation = p.Rotation() * laneRotation;
    }
    glm::vec3 forward = laneRotation * glm::vec3(0.0f, 0.0f, 1.0f);
    forward.y = 0.0f;
    // A lane whose forward axis points straight up or down has no direction left once flattened,
    // and normalising it would divide by zero.
    if (glm::dot(forward, forward) < 1e-8f) return std::nullopt;
    forward = glm::normalize(forward);
    glm::vec3 toLane = lanePosition - FrontOf(*lead);
    toLane.y = 0.0f;
    // Sideways distance drops out of the projection: with forward +z, a lane at z = 30 and a front
    // at z = 22 give 8, and a front at z = 33 gives -3.
    return glm::dot(toLane, forward);
}

void ApproachStart::Update() {
    if (released_) return;
    if (!approached_) {
        const std::optional<float> d = LeaderDistance();
        // No distance counts as not yet near, and the next frame asks again.
        if (!d || *d > distance) return;
        // Latched: a crowd that backs away afterwards does not stop the delay.
        approached_ = true;
    } else {
        waited_ += engine::Time().DeltaTime();
    }
    // The approach frame adds no time, so a delay of 0 releases the car in that same frame.
    if (waited_ < delay) return;
    released_ = true;
    if (CarMover* car = car_.Get()) car->SetEnabled(true);
}

}  // namespace gameplay
