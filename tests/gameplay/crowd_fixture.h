// A runtime with a crowd level built in code for the gameplay tests: a session, a track of
// straight splines along +z, the crowd's leader with its controller, trigger sphere and slot
// generator, starting members, and optional pieces (camera, member bodies, finish, collector,
// tap input). Everything a test may look at is reachable from the fixture.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gameplay/additional_character.h"
#include "gameplay/animal_collector.h"
#include "gameplay/car_collision_detection.h"
#include "gameplay/crowd_spot_generator.h"
#include "gameplay/crowd_stats.h"
#include "gameplay/player_spline_controller.h"
#include "gameplay/register_gameplay_components.h"
#include "gameplay/spline_character.h"
#include "kit/games/call_first_load_game_on_last_awake.h"
#include "kit/games/game.h"
#include "kit/games/game_screen_button.h"
#include "kit/games/register_input_components.h"
#include "kit/games/register_session_components.h"
#include "member_fixture.h"
#include "platform/anim/animator.h"
#include "platform/anim/register_anim_components.h"
#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/register_physics_components.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/camera.h"
#include "platform/render/register_render_components.h"
#include "platform/render/text_mesh.h"
#include "platform/render/virtual_camera.h"
#include "platform/runtime/engine.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/game_object.h"
#include "platform/serial/component_registry.h"
#include "platform/splines/register_spline_components.h"
#include "platform/splines/spline.h"
#include "platform/splines/spline_follower.h"
#include "platform/ui/button.h"
#include "platform/ui/register_ui_components.h"
#include "platform/ui/text.h"
#include "support/test_support.h"

namespace gameplay_test {

using Roots = std::vector<std::unique_ptr<engine::GameObject>>;

// Builds a crowd level from a set of options and steps it frame by frame. A test fills a
// CrowdSetup and gives it to CrowdScene, which registers Build as the level's builder; Boot loads
// the level, and Build reads the options at that point. The accessors look things up in the live
// world, so they are for use after Boot. Frames, Seconds, Press and Release all advance the game
// through Frame, so one step length governs them all.
struct CrowdSetup {
    int members = 3;
    std::vector<float> splines{200.0f};  // lengths of chained straight splines along +z
    float leaderStart = 20.0f;           // the leader's place on the first spline
    float moveSpeed = 3.0f;
    // The wait between two rows scales with their gap over forwardOffset: with the defaults a gap
    // of 0.75 gives 0.1 x 0.75 / 1.5 = 0.05 s.
    float moveDelayPerOffset = 0.1f;
    int numberOfSlots = 30;
    // Cool-down in seconds during which a press is ignored; it runs from the start and again from
    // each accepted press.
    float delay = 0.0f;
    float queueLength = 6.0f;
    float forwardOffset = 1.5f;
    float rightOffset = 1.0f;
    bool immediateStart = true;  // the session is in play from the load
    bool tapInput = false;       // a GameScreenButton for the title's first tap
    bool camera = true;          // a main camera and the crowd's virtual camera
    bool bodies = false;         // members carry an "Animal" body wired to Remove on car hits
    float finishZ = -1.0f;       // world z of a "Finish" trigger; negative: none
    bool collector = false;      // an AnimalCollector with a label just past the finish
    // More objects for the scene; they may refer to the fixture's objects.
    std::function<void(Roots&, engine::GameObject& leader)> extra{};
};

class CrowdScene {
public:
    explicit CrowdScene(CrowdSetup setup = {})
        : setup_(std::move(setup)),
          runtime_(std::make_unique<engine::Runtime>(testing_support::Options())) {
        RegisterAll(runtime_->Components());
        // The builder captures this, so the CrowdScene must stay at the same address until the
        // level has been built.
        runtime_->Scenes().AddToBuild("Level", [this] { return Build(); });
    }

    static void RegisterAll(engine::ComponentRegistry& registry) {
        engine::RegisterUiComponents(registry);
        engine::RegisterSplineComponents(registry);
        engine::RegisterRenderComponents(registry);
        engine::RegisterAnimComponents(registry);
        engine::RegisterPhysicsComponents(registry);
        kit::RegisterSessionComponents(registry);
        kit::RegisterInputComponents(registry);
        gameplay::RegisterGameplayComponents(registry);
    }

    // Boots the scene and runs its first frame (the set-up before the first frame).
    void Boot() {
        // A failed assertion returns from Boot only, skipping the first frame; the calling test
        // carries on unless it checks for the failure.
        ASSERT_TRUE(runtime_->Boot("Level"));
        Frame();
    }

    // Wires components together by raw pointer and reference. These stay good when the roots are
    // moved into the list, because moving a unique_ptr leaves the object where it is.
    Roots Build() {
        Roots roots;
        auto game = std::make_unique<engine::GameObject>("Game");
        game->AddComponent<kit::Game>().immediateStart = setup_.immediateStart;
        game->AddComponent<kit::CallFirstLoadGame_OnLastAwake>();
        roots.push_back(std::move(game));

        if (setup_.tapInput) {
            auto tap = std::make_unique<engine::GameObject>("TapToPlay");
            tap->AddComponent<engine::Text>();
            tap->AddComponent<engine::Button>();
            tap->AddComponent<kit::GameScreenButton>();
            roots.push_back(std::move(tap));
        }

        // The track: straight splines one after the other along +z.
        auto track = std::make_unique<engine::GameObject>("Track");
        std::vector<engine::Spline*> splines;
        // Running end of the track: lengths of 200 and 50 give splines from 0 to 200 and from 200
        // to 250, so each starts where the one before ends.
        float z = 0.0f;
        for (std::size_t i = 0; i < setup_.splines.size(); ++i) {
            engine::GameObject& o = track->CreateChild("Spline" + std::to_string(i));
            auto& spline = o.AddComponent<engine::Spline>();
            spline.SetPoints({{0.0f, 0.0f, z}, {0.0f, 0.0f, z + setup_.splines[i]}});
            // Links the previous spline to this one, which leaves the last spline with no
            // successor.
            if (!splines.empty()) splines.back()->SetNextSpline(&spline);
            splines.push_back(&spline);
            z += setup_.splines[i];
        }

        auto leader = std::make_unique<engine::GameObject>("Leader");
        leader->SetTag("Player");
        auto& lead = leader->AddComponent<engine::SplineFollower>();
        // Needs at least one length in the setup, since front() on an empty list is undefined.
        lead.SetSpline(*splines.front());
        lead.SetPosition(setup_.leaderStart);
        auto& sphere = leader->AddComponent<engine::SphereCollider>();
        sphere.SetIsTrigger(true);
        sphere.SetRadius(1.0f);
        auto& generator = leader->AddComponent<gameplay::CrowdSpotGenerator>();
        generator.queueLength = setup_.queueLength;
        generator.forwardOffset = setup_.forwardOffset;
        generator.rightOffset = setup_.rightOffset;
        auto& controller = leader->AddComponent<gameplay::PlayerSplineController>();
        controller.moveSpeed = setup_.moveSpeed;
        controller.moveDelayPerOffset = setup_.moveDelayPerOffset;
        controller.numberOfSlots = setup_.numberOfSlots;
        controller.delay = setup_.delay;
        controller.playerCollider = &sphere;
        controller.splineController = &lead;
        controller.spotGenerator = &generator;
        // The flock begins under the leader and is detached at set-up, which is why Member looks
        // in two places.
        engine::GameObject& flock = leader->CreateChild("Flock");
        controller.flockContainer = &flock;
        // The order of creation decides the slots: the controller gives the nth child the nth
        // slot, so these starting positions one unit apart are only temporary.
        for (int i = 0; i < setup_.members; ++i)
            flock.AdoptChild(MakeMember("Member" + std::to_string(i),
                                        glm::vec3(0.0f, 0.0f, -static_cast<float>(i)),
                                        setup_.bodies));

        if (setup_.camera) {
            auto cameraObject = std::make_unique<engine::GameObject>("MainCamera");
            cameraObject->SetTag(engine::Camera::kMainCameraTag);
            cameraObject->AddComponent<engine::Camera>();
            roots.push_back(std::move(cameraObject));
            engine::GameObject& vcam = leader->CreateChild("CrowdCamera");
            auto& virtualCamera = vcam.AddComponent<engine::VirtualCamera>();
            virtualCamera.SetFollowOffset({2.0f, 8.0f, -10.0f});
            controller.vCamera = &virtualCamera;
        }

        // Zero counts as a real position; only a negative value leaves the finish out.
        if (setup_.finishZ >= 0.0f) {
            auto finish = std::make_unique<engine::GameObject>("Finish");
            finish->SetTag("Finish");
            finish->GetTransform().SetPosition({0.0f, 0.0f, setup_.finishZ});
            auto& box = finish->AddComponent<engine::BoxCollider>();
            box.SetIsTrigger(true);
            box.SetSize({20.0f, 4.0f, 1.0f});
            roots.push_back(std::move(finish));
        }
        if (setup_.collector) {
            auto collector = std::make_unique<engine::GameObject>("Collector");
            // The place follows finishZ even when there is no finish: with the default of -1 the
            // collector stands at z = 4, behind a leader starting at 20.
            collector->GetTransform().SetPosition({0.0f, 0.0f, setup_.finishZ + 5.0f});
            auto& box = collector->AddComponent<engine::BoxCollider>();
            box.SetIsTrigger(true);
            box.SetSize({20.0f, 4.0f, 1.0f});
            auto& c = collector->AddComponent<gameplay::AnimalCollector>();
            engine::GameObject& label = collector->CreateChild("Label");
            c._text = &label.AddComponent<engine::TextMesh>();
            roots.push_back(std::move(collector));
        }

        // Runs once the leader is fully wired but before it is moved into the list, so the
        // callback can add to it or refer to its parts.
        if (setup_.extra) setup_.extra(roots, *leader);
        roots.push_back(std::move(leader));
        roots.push_back(std::move(track));
        return roots;
    }

    engine::Runtime& Rt() { return *runtime_; }
    engine::World& World() { return runtime_->GetWorld(); }
    engine::Input& In() { return runtime_->GetInput(); }
    // Dereferences the session instance without a check, so the level must have been booted.
    kit::Game& Game() { return *kit::Game::Instance(); }
    kit::EGameState State() { return Game().State(); }
    gameplay::PlayerSplineController& Controller() {
        return *World().FindObjectOfType<gameplay::PlayerSplineController>();
    }
    gameplay::CrowdSpotGenerator& Generator() { return *Controller().spotGenerator; }
    engine::SplineFollower& Lead() { return *Controller().splineController; }
    // Valid only when the setup has a camera, because Build sets the controller's vCamera in that
    // branch alone.
    engine::VirtualCamera& VCam() { return *Controller().vCamera; }
    // Needs the collector option; the result of the search is dereferenced unchecked.
    gameplay::AnimalCollector& Collector() {
        return *World().FindObjectOfType<gameplay::AnimalCollector>();
    }
    engine::Spline& SplineAt(std::size_t i) {
        return *World().Find("Track/Spline" + std::to_string(i))->GetComponent<engine::Spline>();
    }
    // The starting member named "Member<i>".
    gameplay::SplineCharacter& Member(int i) {
        // After set-up the flock is a root of its own, so this path is tried first; the longer one
        // serves while it still hangs under the leader.
        engine::GameObject* o = World().Find("Flock/Member" + std::to_string(i));
        if (!o) o = World().Find("Leader/Flock/Member" + std::to_string(i));
        return *o->GetComponent<gameplay::SplineCharacter>();
    }
    // Returned by value, so a test can loop over this list while the controller changes its own.
    std::vector<engine::Ref<gameplay::SplineCharacter>> Crowd() { return Controller().Members(); }

    // Frame length in seconds (1/60 unless a test needs finer frames).
    void SetStep(double seconds) { step_ = seconds; }
    void Frame() { runtime_->Step(step_); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Adding 0.5 rounds to the nearest frame, so 0.1 s at 1/60 gives 6 frames even if the division
    // lands slightly below 6.
    void Seconds(double s) { Frames(static_cast<int>(s / step_ + 0.5)); }
    // Steps a frame after the event so that the game has handled it on return. To put a press and
    // a release in the same frame, send both through In() and step once.
    void Press(glm::vec2 at = {540.0f, 960.0f}) {
        In().PointerDown(at);
        Frame();
    }
    void Release(glm::vec2 at = {540.0f, 960.0f}) {
        In().PointerUp(at);
        Frame();
    }
    engine::LogCapture& Logs() { return log_; }

private:
    // Declared first, so it is constructed before the runtime and destroyed after it, and it can
    // also capture what is logged while the runtime starts up and shuts down.
    engine::LogCapture log_;
    // Must outlive the build, since Build reads it through the captured this rather than from a
    // copy.
    CrowdSetup setup_;
    std::unique_ptr<engine::Runtime> runtime_;
    double step_ = kFrame;
};

}  // namespace gameplay_test
