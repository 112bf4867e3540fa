// The car that waits for the crowd: it stands still however long the level runs, until the
// leader comes within its distance along the lane's own axis; then, after its delay, it runs
// its cycle from its phase. Lane files that cannot work are refused with the setting named.
#include "gameplay/approach_start.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "gameplay/car_mover.h"
#include "gameplay/register_gameplay_components.h"
#include "platform/physics/sphere_collider.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/transform.h"
#include "platform/serial/component_registry.h"
#include "platform/serial/scene_loader.h"
#include "support/temp_assets.h"
#include "support/test_support.h"

using gameplay::ApproachStart;
using gameplay::CarMover;

namespace {

constexpr double kLaneFrame = 1.0 / 60.0;

bool CarNear(glm::vec3 a, glm::vec3 b) { return glm::all(glm::epsilonEqual(a, b, 1e-3f)); }

// A lane across a road that runs along +z, at z 50, and a leader tagged "Player" on the road.
struct Lane {
    explicit Lane(float distance, float delay = 0.0f, float laneYaw = 0.0f)
        : rt(testing_support::Options()) {
        leader = &rt.GetWorld().CreateObject("Leader");
        leader->SetTag("Player");
        leader->GetTransform().SetLocalPosition({0.0f, 0.0f, 0.0f});
        lane = &rt.GetWorld().CreateObject("Lane");
        lane->SetActive(false);  // set up as a level file would, before the creation steps
        lane->GetTransform().SetLocalPosition({0.0f, 0.0f, 50.0f});
        lane->GetTransform().SetLocalEulerAngles({0.0f, laneYaw, 0.0f});
        car = &lane->AddComponent<CarMover>();
        car->from = {-10.0f, 0.0f, 0.0f};
        car->to = {10.0f, 0.0f, 0.0f};
        car->travelTime = 2.0f;
        car->waitTime = 1.0f;
        car->phase = 1.0f;  // at the start of its first way
        car->pingPong = true;
        start = &lane->AddComponent<ApproachStart>();
        start->distance = distance;
        start->delay = delay;
        lane->SetActive(true);
    }
    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) rt.Step(kLaneFrame);
    }
    // The car's offset from the lane's place, in world axes.
    glm::vec3 Car() const { return lane->GetTransform().LocalPosition() - glm::vec3(0, 0, 50); }

    engine::Runtime rt;
    engine::GameObject* leader = nullptr;
    engine::GameObject* lane = nullptr;
    CarMover* car = nullptr;
    ApproachStart* start = nullptr;
};

}  // namespace

TEST(ApproachStart, TheCarStandsUntilTheLeaderComesNearThenRunsItsCycleFromItsPhase) {
    Lane lane(10.0f);
    lane.Run(20.0);  // far longer than the car's cycle
    EXPECT_FALSE(lane.start->Approached());
    EXPECT_TRUE(CarNear(lane.Car(), {-10, 0, 0})) << lane.Car().x;

    lane.leader->GetTransform().SetLocalPosition({0.0f, 0.0f, 39.5f});  // 10.5 before
    lane.Run(1.0);
    EXPECT_FALSE(lane.start->Released());
    EXPECT_TRUE(CarNear(lane.Car(), {-10, 0, 0}));

    lane.leader->GetTransform().SetLocalPosition({0.0f, 0.0f, 40.5f});  // 9.5 before
    lane.Run(1.0);  // halfway across: the phase put it at the start of its way
    EXPECT_TRUE(lane.start->Released());
    EXPECT_NEAR(lane.Car().x, 0.0f, 0.3f);
    lane.Run(1.5);  // across, then waiting at the far side
    EXPECT_TRUE(CarNear(lane.Car(), {10, 0, 0})) << lane.Car().x;
    // Once let go it stays on its cycle, wherever the leader goes.
    lane.leader->GetTransform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    lane.Run(1.5);  // its wait at the far side is over at 3 s; at 4 s it is halfway back
    EXPECT_NEAR(lane.Car().x, 0.0f, 0.3f);
}

TEST(ApproachStart, TheDistanceIsMeasuredAlongTheLanesForwardAxis) {
    struct Case {
        const char* what;
        float laneYaw;
        glm::vec3 leader;
        bool approached;
    };
    const Case cases[] = {
        {"far to the side but level with the lane", 0.0f, {30, 0, 45}, true},
        {"near in a straight line but behind along the axis", 0.0f, {0, 0, 38}, false},
        {"past the lane", 0.0f, {0, 0, 60}, true},
        // Turned 90 degrees the lane's forward is +x: the leader at x -8 is 8 before it.
        {"turned lane, leader before it along x", 90.0f, {-8, 0, 50}, true},
        {"turned lane, leader far before it along x", 90.0f, {-12, 0, 50}, false},
        {"height does not count", 0.0f, {0, 40, 42}, true},
    };
    for (const Case& c : cases) {
        Lane lane(10.0f, 0.0f, c.laneYaw);
        lane.leader->GetTransform().SetLocalPosition(c.leader);
        lane.Run(0.1);
        EXPECT_EQ(lane.start->Approached(), c.approached) << c.what;
    }
}

TEST(ApproachStart, TheCrowdsFrontIsWhereTheLeadersTriggerSphereStands) {
    Lane lane(10.0f);
    // The crowd has lost its front rows: its sphere stands at the member 6 units back.
    auto& sphere = lane.leader->AddComponent<engine::SphereCollider>();
    sphere.SetIsTrigger(true);
    sphere.SetCenter({0.0f, 0.0f, -6.0f});
    lane.leader->GetTransform().SetLocalPosition({0.0f, 0.0f, 44.0f});  // 6 before, front 12
    lane.Run(0.5);
    EXPECT_FALSE(lane.start->Approached());
    EXPECT_NEAR(*lane.start->LeaderDistance(), 12.0f, 1e-4f);
    lane.leader->GetTransform().SetLocalPosition({0.0f, 0.0f, 46.5f});  // front 9.5 before
    lane.Run(0.1);
    EXPECT_TRUE(lane.start->Approached());
}

TEST(ApproachStart, ADelayHoldsTheCarAfterTheApproach) {
    Lane lane(10.0f, 1.5f);
    lane.leader->GetTransform().SetLocalPosition({0.0f, 0.0f, 45.0f});
    lane.Run(1.4);
    EXPECT_TRUE(lane.start->Approached());
    EXPECT_FALSE(lane.start->Released());
    EXPECT_TRUE(CarNear(lane.Car(), {-10, 0, 0}));
    lane.Run(1.1);  // 1 s of driving after the delay
    EXPECT_TRUE(lane.start->Released());
    EXPECT_NEAR(lane.Car().x, 0.0f, 0.4f);
}

TEST(ApproachStart, AChosenLeaderIsWatchedInsteadOfThePlayerTag) {
    Lane lane(10.0f);
    engine::GameObject& other = lane.rt.GetWorld().CreateObject("Other");
    other.GetTransform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    lane.start->leader = &other;
    lane.leader->GetTransform().SetLocalPosition({0.0f, 0.0f, 49.0f});  // the tagged one, near
    lane.Run(1.0);
    EXPECT_FALSE(lane.start->Approached());
    other.GetTransform().SetLocalPosition({0.0f, 0.0f, 45.0f});
    lane.Run(0.1);
    EXPECT_TRUE(lane.start->Approached());
}

TEST(ApproachStart, WithoutALeaderTheCarIsNeverLetGo) {
    Lane lane(1000.0f);
    lane.leader->SetTag("Untagged");
    lane.Run(5.0);
    EXPECT_FALSE(lane.start->Approached());
    EXPECT_FALSE(lane.start->LeaderDistance().has_value());
    EXPECT_TRUE(CarNear(lane.Car(), {-10, 0, 0}));
}

TEST(ApproachStart, ALaneThatCannotWorkIsRefusedWithItsSetting) {
    struct Case {
        const char* what;
        const char* components;
        const char* message;
    };
    const Case cases[] = {
        {"no car", R"({"type": "ApproachStart"})",
         "scenes/Lane.json: /objects/0/components/0: ApproachStart: the object has no "
         "CarMover: there is no car to hold"},
        {"negative delay", R"({"type": "CarMover"}, {"type": "ApproachStart", "delay": -1})",
         "scenes/Lane.json: /objects/0/components/1/delay: ApproachStart: the delay must be 0 "
         "or more (is -1)"},
    };
    for (const Case& c : cases) {
        engine::ComponentRegistry registry;
        gameplay::RegisterGameplayComponents(registry);
        serial_test::TempAssets assets;
        const auto path = assets.Write(
            "scenes/Lane.json", std::string(R"({"objects": [{"name": "Lane", "components": [)") +
                                    c.components + "]}]}");
        std::string error = "no error";
        try {
            engine::LoadSceneFile(path, registry, assets.Templates());
        } catch (const engine::SceneLoadError& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.message) << c.what;
    }
}
