// Set-up shared by the gameplay benchmarks: a runtime with a crowd level built in code (the
// session in play, one long straight spline, the leader with its controller, trigger sphere and
// slot generator, and `members` starting members, with or without the bodies that physics
// meets), and the crowd step the way a frame runs it minus the world's own per-frame lists.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../tests/gameplay/member_fixture.h"
#include "gameplay/car_collision_detection.h"
#include "gameplay/crowd_spot_generator.h"
#include "gameplay/player_spline_controller.h"
#include "gameplay/spline_character.h"
#include "kit/games/call_first_load_game_on_last_awake.h"
#include "kit/games/game.h"
#include "platform/anim/animator.h"
#include "platform/core/prefetch.h"
#include "platform/log/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/game_object.h"
#include "platform/serial/wired_event.h"
#include "platform/splines/spline.h"
#include "platform/splines/spline_follower.h"

namespace bench {

constexpr double kStep = 1.0 / 60.0;
constexpr float kTrackLength = 200000.0f;
using gameplay_test::kMemberLayer;

// A member as its template makes it (the tests' member maker); with `body`, the "Animal" body
// that cars and the collector meet (a kinematic trigger sphere on a layer the members do not
// meet).
inline std::unique_ptr<engine::GameObject> MakeMember(const std::string& name, bool body) {
    return gameplay_test::MakeMember(name, glm::vec3(0.0f), body);
}

class BenchCrowd {
public:
    // `leaderStart` leaves room behind the leader for the deepest slot of the formation.
    // `broadphase`: the physics world's (the broadphase benchmarks compare them).
    BenchCrowd(int members, bool bodies,
               engine::Broadphase broadphase = engine::Broadphase::Layered)
        : runtime_(Options(broadphase)) {
        engine::Log::SetTerminalEnabled(false);
        engine::World& world = runtime_.GetWorld();
        engine::GameObject& game = world.CreateObject("Game");
        game.AddComponent<kit::Game>().immediateStart = true;
        game.AddComponent<kit::CallFirstLoadGame_OnLastAwake>();

        auto& spline = world.CreateObject("Track").AddComponent<engine::Spline>();
        spline.SetPoints({{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, kTrackLength}});

        auto leader = std::make_unique<engine::GameObject>("Leader");
        leader->SetTag("Player");
        lead_ = &leader->AddComponent<engine::SplineFollower>();
        lead_->SetSpline(spline);
        lead_->SetPosition(LeaderStart(members));
        auto& sphere = leader->AddComponent<engine::SphereCollider>();
        sphere.SetIsTrigger(true);
        sphere.SetRadius(1.0f);
        sphere.SetLayerMask(~(1 << kMemberLayer));
        auto& generator = leader->AddComponent<gameplay::CrowdSpotGenerator>();
        controller_ = &leader->AddComponent<gameplay::PlayerSplineController>();
        controller_->playerCollider = &sphere;
        controller_->splineController = lead_;
        controller_->spotGenerator = &generator;
        engine::GameObject& flock = leader->CreateChild("Flock");
        controller_->flockContainer = &flock;
        for (int i = 0; i < members; ++i)
            flock.AdoptChild(MakeMember("Member" + std::to_string(i), bodies));
        world.Adopt(std::move(leader));
        runtime_.Step(kStep);  // the set-up before the first frame

        // In hierarchy order, as the world steps them.
        for (engine::GameObject* o : flock.Children()) {
            auto* m = o->GetComponent<gameplay::SplineCharacter>();
            members_.push_back(m);
            followers_.push_back(m->splineController.Get());
            animators_.push_back(m->GetAnimator());
        }
    }
    ~BenchCrowd() { engine::Log::SetTerminalEnabled(true); }

    // Far enough along the track for the slots of `members` (the centre line grows one
    // spacing per refill's queue slot: about 0.3 units per member with the defaults).
    static float LeaderStart(int members) { return 10.0f + 0.35f * static_cast<float>(members); }

    engine::Runtime& Runtime() { return runtime_; }
    gameplay::PlayerSplineController& Controller() { return *controller_; }
    engine::SplineFollower& Lead() { return *lead_; }
    const std::vector<gameplay::SplineCharacter*>& Members() const { return members_; }

    // Every member running at the crowd's speed, as after the last row started.
    void RunAll() {
        lead_->SetSpeed(controller_->moveSpeed);
        for (gameplay::SplineCharacter* m : members_) m->SetSpeed(controller_->moveSpeed);
        for (int i = 0; i < 30; ++i) Step();
    }
    // The release: the leader stops, every member glides into its slot.
    void StopAll() {
        lead_->SetSpeed(0.0f);
        for (gameplay::SplineCharacter* m : members_) m->SetSpeed(0.0f);
        for (int i = 0; i < 30; ++i) Step();
    }

    // One frame of the crowd without physics and without the world's per-frame lists: the
    // controller, the members, the followers (after them, as their execution order says), the
    // routines and tweens, then the animators' late update. Each walk asks for the component a
    // few places ahead as the world's lists do.
    void Step() {
        engine::Runtime& rt = runtime_;
        rt.Time().Advance(kStep);
        controller_->Update();
        Walk(members_, [](gameplay::SplineCharacter& m) { m.Update(); });
        lead_->Update();
        Walk(followers_, [](engine::SplineFollower& f) { f.Update(); });
        rt.Routines().Tick(rt.Time().Time(), rt.Time().RealtimeSinceStartup());
        rt.Tweens().Tick();
        Walk(animators_, [](engine::Animator& a) { a.LateUpdate(); });
    }

private:
    // Asks for the components and their objects' transforms ahead as engine::StepList does.
    template <class T, class F>
    static void Walk(const std::vector<T*>& items, F&& step) {
        constexpr std::size_t kComponentAhead = 8, kObjectAhead = 4;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i + kComponentAhead < items.size()) engine::Prefetch(items[i + kComponentAhead], 4);
            if (i + kObjectAhead < items.size() && items[i + kObjectAhead])
                engine::Prefetch(&items[i + kObjectAhead]->GetGameObject().GetTransform(), 2);
            if (items[i]) step(*items[i]);
        }
    }

    static engine::RuntimeOptions Options(engine::Broadphase broadphase) {
        engine::RuntimeOptions o;
        o.inMemoryPreferences = true;
        o.physics.broadphase = broadphase;
        return o;
    }

    engine::Runtime runtime_;
    engine::SplineFollower* lead_ = nullptr;
    gameplay::PlayerSplineController* controller_ = nullptr;
    std::vector<gameplay::SplineCharacter*> members_;
    std::vector<engine::SplineFollower*> followers_;
    std::vector<engine::Animator*> animators_;
};

}  // namespace bench
