// The free-steering crowd: set-up by depth, speed routines that reach the members row after
// row (several at once when presses and releases follow quickly), turns from the main member's
// markers, and the members' own motion.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <vector>

#include "gameplay/character.h"
#include "gameplay/player_controller.h"
#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/runtime/runtime.h"
#include "support/test_support.h"

namespace gameplay_test {
namespace {

using gameplay::Character;
using gameplay::PlayerController;

// Drives a crowd through a real runtime in steps of 1/60 s and reads back speeds, directions and
// positions. Build makes a leader, its container and the members, then runs one frame so that the
// controller has set the crowd up; after that the tests queue pointer events, step frames and
// compare Targets(). The fixture's member list stays in creation order while the controller sorts
// its own by depth, so expected speeds follow the order of the z values passed to Build.
constexpr double kFrame = 1.0 / 60.0;

// The tolerance bounds the distance between the points, not each component; a NaN makes the
// comparison false and so fails the test.
bool Near(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-5f) {
    return glm::length(a - b) <= tolerance;
}

class FreeSteering : public testing::Test {
protected:
    // Members at the given world z values (x spreads them), under a container of the leader.
    void Build(std::vector<float> zs) {
        engine::GameObject& leader = rt.GetWorld().CreateObject("Leader");
        engine::GameObject& flock = leader.CreateChild("Flock");
        for (std::size_t i = 0; i < zs.size(); ++i) {
            engine::GameObject& o = flock.CreateChild(fmt::format("M{}", i));
            o.GetTransform().SetPosition({static_cast<float>(i), 0.0f, zs[i]});
            members.push_back(&o.AddComponent<Character>());
        }
        // The controller is added after the members and gets its container before any step,
        // because the frame that follows sets up what the container holds.
        controller = &leader.AddComponent<PlayerController>();
        controller->flockContainer = &flock;
        Frame();  // set-up before the first frame
    }
    void Frame() { rt.Step(kFrame); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    std::vector<float> Targets() {
        std::vector<float> out;
        for (Character* m : members) out.push_back(m->targetSpeed);
        return out;
    }
    engine::Collider& Marker(const char* tag) {
        engine::GameObject& o = rt.GetWorld().CreateObject(tag);
        o.SetTag(tag);
        return o.AddComponent<engine::BoxCollider>();
    }

    // Declared before the runtime, so it exists while the runtime is built and is destroyed after
    // it.
    engine::LogCapture quiet;
    engine::Runtime rt{testing_support::Options()};
    std::vector<Character*> members;
    PlayerController* controller = nullptr;
};

TEST_F(FreeSteering, SetUpOrdersByDepthFacesForwardAndMakesTheFrontMemberMain) {
    Build({-2.0f, 0.0f, -1.0f, 0.0f});
    std::vector<Character*> order;
    for (const auto& m : controller->Members()) order.push_back(m.Get());
    // Largest z first; equal depths keep their hierarchy order.
    EXPECT_EQ(order, (std::vector<Character*>{members[1], members[3], members[2], members[0]}));
    // Members 1 and 3 share the largest z, so the earlier of the two in the hierarchy becomes
    // main.
    EXPECT_EQ(controller->mainCharacter.Get(), members[1]);
    for (Character* m : members) {
        EXPECT_EQ(m->CurrentDirection(), glm::vec3(0.0f, 0.0f, 1.0f));
        EXPECT_EQ(m->referenceSpeed, 3.0f);
    }
    // Build made the container a child of the leader, so a null parent here shows that set-up
    // detached it.
    EXPECT_EQ(controller->flockContainer->Parent(), nullptr);
}

TEST_F(FreeSteering, APressReachesEachMemberBehindThePreviousOneADelayLater) {
    Build({0.0f, 0.0f, -0.01f, -3.0f});
    rt.GetInput().PointerDown({500.0f, 500.0f});
    Frame();
    // Side by side: together; any gap behind, however small: one delay each.
    EXPECT_EQ(Targets(), (std::vector<float>{3, 3, 0, 0}));
    // The delay is 0.1 s, or 6 frames. The gaps of 0.01 and 2.99 units cost the same, so the third
    // member starts 6 frames after the press and the last after 12.
    Frames(6);
    EXPECT_EQ(Targets(), (std::vector<float>{3, 3, 3, 0}));
    Frames(6);
    EXPECT_EQ(Targets(), (std::vector<float>{3, 3, 3, 3}));
}

TEST_F(FreeSteering, APressReleasedInTheFrameItBeganLeavesTheCrowdStanding) {
    Build({0.0f, -1.0f});
    rt.GetInput().PointerDown({500.0f, 500.0f});
    rt.GetInput().PointerUp({500.0f, 500.0f});
    Frame();
    Frames(30);
    EXPECT_EQ(Targets(), (std::vector<float>{0, 0}));
    // A release and a new press in one frame: the new press runs the crowd.
    rt.GetInput().PointerDown({500.0f, 500.0f});
    Frame();
    rt.GetInput().PointerUp({500.0f, 500.0f});
    rt.GetInput().PointerDown({500.0f, 500.0f});
    Frame();
    Frames(30);
    EXPECT_EQ(Targets(), (std::vector<float>{3, 3}));
}

// Counting frames from the press at 0, the run reaches the rows at 0, 6 and 12; the release at
// frame 3 sends a stop that reaches them at 3, 9 and 15. Each routine keeps its own timing, and a
// member holds the speed of whichever reached it last. Were the run cancelled by the release, the
// second member would not start at frame 6.
TEST_F(FreeSteering, AReleaseDuringTheRunRoutineRunsAStopRoutineAlongsideIt) {
    Build({0.0f, -1.0f, -2.0f});
    rt.GetInput().PointerDown({500.0f, 500.0f});
    Frame();
    Frames(2);
    rt.GetInput().PointerUp({500.0f, 500.0f});
    Frame();  // the stop reaches the front; the run is still on its way back
    EXPECT_EQ(Targets(), (std::vector<float>{0, 0, 0}));
    Frames(3);  // 0.1 s after the press: the run reaches the second member
    EXPECT_EQ(Targets(), (std::vector<float>{0, 3, 0}));
    Frames(3);  // the stop follows
    EXPECT_EQ(Targets(), (std::vector<float>{0, 0, 0}));
    Frames(3);  // the run reaches the last member, which runs while the front stands
    EXPECT_EQ(Targets(), (std::vector<float>{0, 0, 3}));
    Frames(3);
    EXPECT_EQ(Targets(), (std::vector<float>{0, 0, 0}));
}

TEST_F(FreeSteering, OnlyTheMainMembersMarkersTurnTheWholeCrowd) {
    Build({0.0f, -1.0f, -2.0f});
    members[2]->OnTriggerEnter(Marker("Right"));  // not the main member
    for (Character* m : members) EXPECT_EQ(m->targetDirection, glm::vec3(0, 0, 1));
    members[0]->OnTriggerEnter(Marker("Right"));
    for (Character* m : members) EXPECT_TRUE(Near(m->targetDirection, {1, 0, 0}));
    members[0]->OnTriggerEnter(Marker("Left"));
    // Left twice from +x: the first turn gives +z, the second -x.
    members[0]->OnTriggerEnter(Marker("Left"));
    for (Character* m : members) EXPECT_TRUE(Near(m->targetDirection, {-1, 0, 0}));
    members[0]->OnTriggerEnter(Marker("Untagged"));
    for (Character* m : members) EXPECT_TRUE(Near(m->targetDirection, {-1, 0, 0}));
}

struct TurnCase {
    glm::vec3 from;
    bool right;
    glm::vec3 to;
};

// With y up, right of +z is +x. The last case starts and ends with length 2, so a turn must rotate
// the vector without normalizing it.
TEST(CharacterTurn, AQuarterTurnAboutTheVerticalAxis) {
    const TurnCase cases[] = {{{0, 0, 1}, true, {1, 0, 0}},
                              {{0, 0, 1}, false, {-1, 0, 0}},
                              {{1, 0, 0}, true, {0, 0, -1}},
                              {{0, 0, -2}, false, {2, 0, 0}}};
    for (const TurnCase& c : cases) {
        engine::GameObject o("M");
        Character& m = o.AddComponent<Character>();
        m.targetDirection = c.from;
        c.right ? m.TurnRight() : m.TurnLeft();
        EXPECT_TRUE(Near(m.targetDirection, c.to, 1e-5f))
            << m.targetDirection.x << " " << m.targetDirection.y << " " << m.targetDirection.z;
    }
}

TEST_F(FreeSteering, AMemberEasesItsSpeedTurnsWhileMovingAndFacesItsWay) {
    Build({0.0f});
    Character& m = *members[0];
    m.targetSpeed = 3.0f;
    m.targetDirection = {1.0f, 0.0f, 0.0f};
    const glm::vec3 start = m.GetTransform().Position();
    Frame();
    const float dt = static_cast<float>(kFrame);
    const float speed = 3.0f * dt * 3.0f;  // from 0 with factor dt x 3
    EXPECT_FLOAT_EQ(m.CurrentSpeed(), speed);
    // The turn uses the speed just computed: 0.15 / 3 of 1/60 gives a factor of about 0.00083.
    // With the old speed of 0 the direction would not change in this frame, so the speed must be
    // updated before the direction, and both before the position.
    const glm::vec3 direction = gameplay::SlerpVector({0, 0, 1}, {1, 0, 0}, dt * speed / 3.0f);
    EXPECT_TRUE(Near(m.CurrentDirection(), direction));
    EXPECT_TRUE(Near(m.CurrentVelocity(), speed * direction));
    EXPECT_TRUE(Near(m.GetTransform().Position(), start + speed * direction * dt));
    EXPECT_TRUE(Near(m.GetTransform().Forward(), glm::normalize(direction), 1e-4f));
    // Each frame covers only a fraction of what remains, so the values approach their targets
    // gradually; ten seconds bring the rest under 0.001.
    Frames(600);
    EXPECT_TRUE(Near(m.CurrentDirection(), {1, 0, 0}, 1e-3f));
    EXPECT_NEAR(m.CurrentSpeed(), 3.0f, 1e-3f);
}

TEST_F(FreeSteering, AStandingMemberDoesNotTurn) {
    Build({0.0f});
    members[0]->targetDirection = {1.0f, 0.0f, 0.0f};
    Frames(30);
    // The turn factor is scaled by the speed, which stays 0 here, so the direction keeps its exact
    // value.
    EXPECT_EQ(members[0]->CurrentDirection(), glm::vec3(0, 0, 1));
}

TEST(SlerpVector, TurnsThroughTheAngleAndScalesTheLength) {
    EXPECT_TRUE(Near(gameplay::SlerpVector({0, 0, 1}, {1, 0, 0}, 0.5f),
                     glm::vec3(std::sqrt(0.5f), 0, std::sqrt(0.5f))));
    EXPECT_TRUE(Near(gameplay::SlerpVector({0, 0, 2}, {4, 0, 0}, 0.5f),
                     3.0f * glm::vec3(std::sqrt(0.5f), 0, std::sqrt(0.5f))));
    // Opposite directions leave the turning axis open, so the midpoint may lie on either side.
    EXPECT_TRUE(Near(gameplay::SlerpVector({0, 0, 1}, {0, 0, -1}, 0.5f), {1, 0, 0}, 1e-5f) ||
                Near(gameplay::SlerpVector({0, 0, 1}, {0, 0, -1}, 0.5f), {-1, 0, 0}, 1e-5f));
    // A zero vector has no direction to turn from; the result lies a quarter of the way along a
    // straight line, 0.25 x 2 = 0.5.
    EXPECT_TRUE(Near(gameplay::SlerpVector({0, 0, 0}, {2, 0, 0}, 0.25f), {0.5f, 0, 0}));
    // A factor above 1 counts as 1, so the result stops at the end vector.
    EXPECT_TRUE(Near(gameplay::SlerpVector({0, 0, 1}, {1, 0, 0}, 7.0f), {1, 0, 0}));
}

}  // namespace
}  // namespace gameplay_test
