// The physics frame system: fixed steps from the scaled frame time, and the same results for
// the same inputs.
#include <gtest/gtest.h>

#include <ostream>

#include <memory>

#include "physics_fixture.h"

namespace physics_test {

using engine::BoxCollider;
using engine::GameObject;
using engine::PhysicsSystem;
using engine::Rigidbody;
using engine::SphereCollider;

struct ClockCase {
    const char* name;
    float timeScale;
    double frameTime;
    int frames;
    // The total number of steps after all frames, not the number for one frame.
    long steps;
};
void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }

class FixedSteps : public PhysicsTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(FixedSteps, FollowTheScaledFrameTime) {
    const ClockCase& c = GetParam();
    // Set before the first frame, so that the whole run is scaled.
    rt.Time().SetTimeScale(c.timeScale);
    for (int i = 0; i < c.frames; ++i) rt.Step(c.frameTime);
    EXPECT_EQ(Physics().StepCount(), c.steps);
}

// Steps follow scaled time: 60 frames of 1/60 second at half speed make half a second and 30
// steps, and 30 frames of 1/30 make a full second and 60. In the last case a frame of one second
// would need 60 steps, but each frame stops at kMaxStepsPerFrame.
INSTANTIATE_TEST_SUITE_P(Clocks, FixedSteps,
                         ::testing::Values(ClockCase{"OnePerFrame", 1.0f, kPhysicsFrame, 60, 60},
                                           ClockCase{"HalfSpeed", 0.5f, kPhysicsFrame, 60, 30},
                                           ClockCase{"DoubleSpeed", 2.0f, kPhysicsFrame, 60, 120},
                                           ClockCase{"Paused", 0.0f, kPhysicsFrame, 60, 0},
                                           ClockCase{"ThirtyHertzFrames", 1.0f, 1.0 / 30.0, 30, 60},
                                           ClockCase{"LongFramesAreCapped", 1.0f, 1.0, 2,
                                                     2 * PhysicsSystem::kMaxStepsPerFrame}),
                         [](const auto& info) { return std::string(info.param.name); });

// A small scene with everything moving at once: bodies thrown onto the ground and into each
// other, a kinematic pusher crossing, and a trigger zone counting what passes.
std::vector<float> RunScene(Journal& journal) {
    // Each call builds its own runtime, so no state of the first run reaches the second.
    engine::Runtime rt(PhysicsTestOptions());
    engine::World& world = rt.GetWorld();
    GameObject& ground = world.CreateObject("ground");
    // The box is 1 high and centred at -0.5, which puts the ground surface at y 0.
    ground.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
    ground.AddComponent<BoxCollider>().SetSize({20.0f, 1.0f, 20.0f});
    GameObject& zone = world.CreateObject("zone");
    zone.GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
    BoxCollider& zoneBox = zone.AddComponent<BoxCollider>();
    zoneBox.SetSize({2.0f, 2.0f, 2.0f});
    zoneBox.SetIsTrigger(true);
    zone.AddComponent<ContactLog>(&journal);
    GameObject& pusher = world.CreateObject("pusher");
    pusher.AddComponent<Rigidbody>().SetIsKinematic(true);
    pusher.AddComponent<BoxCollider>().SetSize({1.0f, 2.0f, 4.0f});

    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 8; ++i) {
        GameObject& o = world.CreateObject("body" + std::to_string(i));
        o.GetTransform().SetPosition({-4.0f + static_cast<float>(i), 2.0f + 0.7f * i, 0.3f * i});
        // Odd bodies are spheres and even ones boxes, so both shapes take part in the collisions.
        if (i % 2)
            o.AddComponent<SphereCollider>();
        else
            o.AddComponent<BoxCollider>();
        Rigidbody& rb = o.AddComponent<Rigidbody>();
        // The x speed cycles through -1, 0 and 1, which drives bodies into each other. Body 5, for
        // example, gets (1, 2.5, -1).
        rb.SetVelocity({i % 3 - 1.0f, 0.5f * i, -0.2f * i});
        bodies.push_back(&rb);
    }

    std::vector<float> trace;
    for (int frame = 0; frame < 240; ++frame) {
        // Moved before the step, so that the step sees the new place. The position comes from the
        // frame number, from x -6 to 5.95, and is the same in both runs.
        pusher.GetTransform().SetPosition({-6.0f + 0.05f * frame, 1.0f, 0.0f});
        rt.Step(kPhysicsFrame);
        for (Rigidbody* rb : bodies) {
            const engine::Transform& t = rb->GetTransform();
            // Three position and four rotation values for each of 8 bodies over 240 frames make
            // 13440 numbers in a fixed order.
            for (int k = 0; k < 3; ++k) trace.push_back(t.Position()[k]);
            for (int k = 0; k < 4; ++k) trace.push_back(t.Rotation()[k]);
        }
    }
    return trace;
}

TEST(PhysicsDeterminism, TwoRunsOfTheSameSceneGiveIdenticalPosesAndContacts) {
    Journal first, second;
    std::vector<float> a = RunScene(first);
    // Something in between, so that the second run's objects sit at other addresses.
    auto filler = std::make_unique<std::vector<std::string>>(1000, "x");
    std::vector<float> b = RunScene(second);
    // Checked first, because the loop below indexes b by the size of a.
    ASSERT_EQ(a.size(), b.size());
    // Exact comparison without a tolerance, since a tiny difference would already mean the runs
    // are not the same.
    for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "value " << i;
    // Entries carry their frame numbers, so contacts must agree in frame and order as well as in
    // who met whom.
    EXPECT_EQ(first, second);
    // Two empty journals would also be equal and prove nothing about contacts.
    EXPECT_FALSE(first.empty()) << "the scene should send bodies through the zone";
}

}  // namespace physics_test
