// Crowd members for the gameplay tests, made the way a member template makes them: the
// member with its follower, a model child with a run animator, and optionally a body that
// meets cars and collectors.
#pragma once

#include <memory>
#include <string>

#include "gameplay/car_collision_detection.h"
#include "gameplay/spline_character.h"
#include "platform/anim/animator.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/game_object.h"
#include "platform/serial/wired_event.h"
#include "platform/splines/spline_follower.h"

namespace gameplay_test {

inline constexpr double kFrame = 1.0 / 60.0;
// The members' bodies sit on a layer of their own that they do not meet.
inline constexpr int kMemberLayer = 8;

// A crowd member as a template would give it: follower (disabled until its first slot), a
// model child with a run animator, optionally a body child.
inline std::unique_ptr<engine::GameObject> MakeMember(const std::string& name, glm::vec3 position,
                                                      bool body) {
    auto member = std::make_unique<engine::GameObject>(name);
    member->GetTransform().SetLocalPosition(position);
    auto& follower = member->AddComponent<engine::SplineFollower>();
    follower.SetEnabled(false);
    auto& character = member->AddComponent<gameplay::SplineCharacter>();
    character.splineController = &follower;
    engine::GameObject& model = member->CreateChild("Model");
    auto& animator = model.AddComponent<engine::Animator>();
    animator.motion = engine::AnimatorMotion::Run;
    character.modelTransform = &model;
    if (body) {
        engine::GameObject& b = member->CreateChild("Body");
        b.SetTag("Animal");
        auto& sphere = b.AddComponent<engine::SphereCollider>();
        sphere.SetRadius(0.4f);
        sphere.SetIsTrigger(true);
        sphere.SetLayer(kMemberLayer);
        sphere.SetLayerMask(~(1 << kMemberLayer));
        auto& rb = b.AddComponent<engine::Rigidbody>();
        rb.SetIsKinematic(true);
        auto& hit = b.AddComponent<gameplay::CarCollisionDetection>();
        hit.rb = &rb;
        hit.myCollider = &sphere;
        engine::WiredCall call;
        call.target = member.get();
        call.action = "SplineCharacter.Remove";
        hit.OnCarHit.calls.push_back(call);
    }
    return member;
}

// The world position along z of a member's object.
inline float ZOf(const gameplay::SplineCharacter& member) {
    return member.GetTransform().Position().z;
}

}  // namespace gameplay_test
