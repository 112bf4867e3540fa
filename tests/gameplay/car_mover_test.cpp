// The car's own timing: where it is and which way it faces through its cycle, from its placed
// pose, with its phase and the game's time scale.
#include "gameplay/car_mover.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "platform/runtime/runtime.h"
#include "platform/scene/transform.h"
#include "support/test_support.h"

using gameplay::CarMover;

namespace {

constexpr double kCarFrame = 1.0 / 60.0;

bool Near(glm::vec3 a, glm::vec3 b) { return glm::all(glm::epsilonEqual(a, b, 1e-3f)); }

void MakeLane(CarMover& car, bool pingPong) {
    car.from = {-10.0f, 0.0f, 0.0f};
    car.to = {10.0f, 0.0f, 0.0f};
    car.travelTime = 2.0f;
    car.waitTime = 1.0f;
    car.pingPong = pingPong;
}

}  // namespace

TEST(CarMover, PingPongWaitsThenCrossesAndComesBack) {
    CarMover car;
    MakeLane(car, true);
    EXPECT_FLOAT_EQ(car.Period(), 6.0f);
    struct Case {
        float t;
        glm::vec3 offset;
        float facingX;
    };
    const Case cases[] = {
        {0.0f, {-10, 0, 0}, 1},   {0.99f, {-10, 0, 0}, 1}, {2.0f, {0, 0, 0}, 1},
        {2.9999f, {10, 0, 0}, 1}, {3.5f, {10, 0, 0}, -1},  {5.0f, {0, 0, 0}, -1},
        {6.0f, {-10, 0, 0}, 1},   {8.0f, {0, 0, 0}, 1},    {-1.0f, {0, 0, 0}, -1},
    };
    for (const Case& c : cases) {
        CarMover::Pose pose = car.PoseAt(c.t);
        EXPECT_TRUE(Near(pose.offset, c.offset)) << "t " << c.t << ": x " << pose.offset.x;
        EXPECT_FLOAT_EQ(glm::sign(pose.facing.x), c.facingX) << "t " << c.t;
    }
}

TEST(CarMover, LoopStartsEveryWayAtTheBeginning) {
    CarMover car;
    MakeLane(car, false);
    EXPECT_FLOAT_EQ(car.Period(), 3.0f);
    EXPECT_TRUE(Near(car.PoseAt(2.9999f).offset, {10, 0, 0}));
    EXPECT_TRUE(Near(car.PoseAt(3.0f).offset, {-10, 0, 0}));
    EXPECT_TRUE(Near(car.PoseAt(5.0f).offset, {0, 0, 0}));
    EXPECT_GT(car.PoseAt(5.0f).facing.x, 0.0f);
}

TEST(CarMover, MovesFromItsPlacedPoseAlongItsOwnAxesWithItsPhase) {
    engine::Runtime rt(testing_support::Options());
    engine::GameObject& object = rt.GetWorld().CreateObject("car");
    object.GetTransform().SetLocalPosition({5.0f, 0.0f, 40.0f});
    object.GetTransform().SetLocalEulerAngles({0.0f, 90.0f, 0.0f});  // the lane runs along -z
    CarMover& car = object.AddComponent<CarMover>();
    car.from = {-10.0f, 0.0f, 0.0f};
    car.to = {10.0f, 0.0f, 0.0f};
    car.travelTime = 2.0f;
    car.waitTime = 1.0f;
    car.phase = 1.0f;  // already at the start of its first way

    rt.Step(kCarFrame);
    for (int i = 1; i < 60; ++i) rt.Step(kCarFrame);  // one second: halfway across
    engine::Transform& t = object.GetTransform();
    EXPECT_TRUE(Near(t.LocalPosition(), {5.0f, 0.0f, 40.0f})) << t.LocalPosition().z;
    // Facing its way: the placed +x, which the placed turn sends along world -z.
    EXPECT_TRUE(Near(t.Forward(), {0.0f, 0.0f, -1.0f})) << t.Forward().x << " " << t.Forward().z;

    rt.Time().SetTimeScale(0.0f);
    for (int i = 0; i < 30; ++i) rt.Step(kCarFrame);
    EXPECT_TRUE(Near(t.LocalPosition(), {5.0f, 0.0f, 40.0f}));
    rt.Time().SetTimeScale(1.0f);
    for (int i = 0; i < 60; ++i) rt.Step(kCarFrame);
    EXPECT_TRUE(Near(t.LocalPosition(), {5.0f, 0.0f, 30.0f}));
}
