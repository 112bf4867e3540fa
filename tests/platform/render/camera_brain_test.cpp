// The camera brain: the main camera at the live virtual camera's pose, the follow target plus
// offset, changes of offset and target, cleared and destroyed targets, priorities, look-at and
// damping.
#include "platform/render/camera_brain.h"

#include <gtest/gtest.h>

#include "platform/runtime/engine.h"
#include "render_fixture.h"

using engine::Camera;
using engine::GameObject;
using engine::VirtualCamera;
using render_test::NearVec3;

namespace {

// Runs frames on a small world and compares the main camera's world pose with positions worked out
// by hand. SetUp gives each test a main camera, a target and a virtual camera that follows it. A
// test then changes transforms, targets, priorities or damping and calls Frames before it reads
// MainPosition, because the poses are brought up to date by running a frame and not by the
// setters.
class CameraBrainTest : public render_test::RenderTest {
protected:
    void SetUp() override {
        main = &AddMainCamera();
        target = &World().CreateObject("target");
        target->GetTransform().SetPosition({1, 0, 5});
        // Target (1, 0, 5) plus this offset gives (1, 3, -5), the position most tests expect. The
        // pitch set below keeps the rotation away from identity, so a rotation that was not copied
        // would show.
        vcam = &AddVirtualCamera("vcam", target, {0, 3, -10});
        vcam->GetTransform().SetEulerAngles({20, 0, 0});
    }
    glm::vec3 MainPosition() const { return main->GetTransform().Position(); }

    Camera* main = nullptr;
    // None of these pointers owns its object. `target` must not be used once a test has destroyed
    // it and run a frame.
    GameObject* target = nullptr;
    VirtualCamera* vcam = nullptr;
};

}  // namespace

TEST_F(CameraBrainTest, PlacesTheMainCameraAtTargetPlusOffsetWithTheAuthoredRotation) {
    // Read before the frame, so the check also fails if following turns the virtual camera itself.
    glm::quat authored = vcam->GetTransform().Rotation();
    Frames(1);
    EXPECT_TRUE(NearVec3(MainPosition(), {1, 3, -5}));
    EXPECT_TRUE(NearVec3(vcam->GetTransform().Position(), {1, 3, -5}));
    // A quaternion and its negation are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::abs(glm::dot(main->GetTransform().Rotation(), authored)), 1.0f, 1e-5f);
    EXPECT_TRUE(vcam->IsLive());
}

TEST_F(CameraBrainTest, TheOffsetIsInWorldAxesWhateverTheTargetsRotation) {
    // An offset turned with the target would become (-10, 3, 0) and put the camera at (-9, 3, 5)
    // instead.
    target->GetTransform().SetEulerAngles({0, 90, 0});
    Frames(1);
    EXPECT_TRUE(NearVec3(MainPosition(), {1, 3, -5}));
}

TEST_F(CameraBrainTest, FollowsAChangedOffsetAMovingTargetAndANewTarget) {
    Frames(1);
    // (1, 0, 5) + (-2, 3, -10) = (-1, 3, -5). The new offset stays in force for the rest of the
    // test.
    vcam->SetFollowOffset({-2, 3, -10});
    Frames(1);
    EXPECT_TRUE(NearVec3(MainPosition(), {-1, 3, -5}));

    target->GetTransform().SetPosition({1, 0, 9});
    Frames(1);
    EXPECT_TRUE(NearVec3(MainPosition(), {-1, 3, -1}));

    GameObject& other = World().CreateObject("other");
    other.GetTransform().SetPosition({10, 1, 0});
    // The target is passed as a transform here, yet Follow() reports its game object. The offset
    // outlives the change of target: (10, 1, 0) + (-2, 3, -10) = (8, 4, -10).
    vcam->SetFollow(other.GetTransform());
    Frames(1);
    EXPECT_EQ(vcam->Follow(), &other);
    EXPECT_TRUE(NearVec3(MainPosition(), {8, 4, -10}));
}

TEST_F(CameraBrainTest, FollowsATargetThatIsAChildOfAMovingParent) {
    GameObject& parent = World().CreateObject("leader");
    GameObject& child = parent.CreateChild("front");
    // The parent's yaw of 90 degrees turns this local +z offset to world +x, so the child ends at
    // (0, 0, 10) + (2, 0, 0) = (2, 0, 10). Following the local position would give a different
    // result.
    child.GetTransform().SetLocalPosition({0, 0, 2});
    parent.GetTransform().SetPosition({0, 0, 10});
    parent.GetTransform().SetEulerAngles({0, 90, 0});
    vcam->SetFollow(&child);
    Frames(1);
    EXPECT_TRUE(NearVec3(MainPosition(), glm::vec3(2, 0, 10) + glm::vec3(0, 3, -10)));
}

TEST_F(CameraBrainTest, AClearedOrDestroyedTargetLeavesTheCameraWhereItIs) {
    Frames(1);
    vcam->ClearFollow();
    EXPECT_EQ(vcam->Follow(), nullptr);
    // Moved after the clear: a camera that still followed would go to (50, 3, 40), the very
    // position expected once the target is set again below.
    target->GetTransform().SetPosition({50, 0, 50});
    Frames(3);
    EXPECT_TRUE(NearVec3(MainPosition(), {1, 3, -5}));

    vcam->SetFollow(target);
    Frames(1);
    EXPECT_TRUE(NearVec3(MainPosition(), {50, 3, 40}));
    // Nobody calls ClearFollow here. Follow() has to turn null by itself once the object is gone,
    // and the camera keeps its last pose.
    engine::Destroy(*target);
    Frames(3);
    EXPECT_EQ(vcam->Follow(), nullptr);
    EXPECT_TRUE(NearVec3(MainPosition(), {50, 3, 40}));
}

TEST_F(CameraBrainTest, TheMainCameraStillCopiesAVirtualCameraWithoutTarget) {
    vcam->ClearFollow();
    // With no target nothing computes a goal, so the virtual camera's own transform is the input
    // and is copied as it stands.
    vcam->GetTransform().SetPosition({7, 8, 9});
    Frames(1);
    EXPECT_TRUE(NearVec3(MainPosition(), {7, 8, 9}));
    vcam->GetTransform().SetPosition({0, 1, 2});  // moved by game code
    Frames(1);
    EXPECT_TRUE(NearVec3(MainPosition(), {0, 1, 2}));
}

TEST_F(CameraBrainTest, AParentedMainCameraGetsTheWorldPose) {
    GameObject& rig = World().CreateObject("rig");
    // The parent is moved and turned so that a pose written as local would show: (1, 3, -5) would
    // land near (97.2, 3, -4.2).
    rig.GetTransform().SetPosition({100, 0, 0});
    rig.GetTransform().SetEulerAngles({0, 45, 0});
    main->GetGameObject().SetParent(&rig);
    Frames(1);
    EXPECT_TRUE(NearVec3(MainPosition(), {1, 3, -5}));
    EXPECT_NEAR(
        std::abs(glm::dot(main->GetTransform().Rotation(), vcam->GetTransform().Rotation())), 1.0f,
        1e-5f);
}

TEST_F(CameraBrainTest, TheHighestPriorityIsLiveAndTiesGoToTheLastEnabled) {
    GameObject& far = World().CreateObject("far");
    far.GetTransform().SetPosition({0, 0, 100});
    // The zero offset puts this camera exactly on `far`, so (0, 0, 100) means `second` is live and
    // (1, 3, -5) means `vcam` is.
    VirtualCamera& second = AddVirtualCamera("second", &far, {0, 0, 0});
    // Equal priorities: the one enabled last.
    Frames(1);
    EXPECT_TRUE(NearVec3(MainPosition(), {0, 0, 100}));
    // Switching off and on makes `vcam` the last one enabled, which reverses the tie without
    // touching any priority.
    vcam->SetEnabled(false);
    vcam->SetEnabled(true);
    Frames(1);
    EXPECT_TRUE(NearVec3(MainPosition(), {1, 3, -5}));
    // A higher priority wins whatever the enable order.
    second.SetPriority(5);
    Frames(1);
    EXPECT_TRUE(second.IsLive());
    EXPECT_FALSE(vcam->IsLive());
    EXPECT_TRUE(NearVec3(MainPosition(), {0, 0, 100}));
    // An inactive camera is never live.
    second.GetGameObject().SetActive(false);
    // `second` still has priority 5, so only its inactive object explains the return to `vcam`.
    Frames(1);
    EXPECT_TRUE(NearVec3(MainPosition(), {1, 3, -5}));
    EXPECT_FALSE(second.IsLive());
}

TEST_F(CameraBrainTest, StandbyCamerasKeepFollowingSoASwitchLandsOnTheCurrentPose) {
    GameObject& far = World().CreateObject("far");
    VirtualCamera& standby = AddVirtualCamera("standby", &far, {0, 1, 0});
    // Enabled last, this camera would win a tie, so it needs a priority below that of `vcam` to
    // stay on standby.
    standby.SetPriority(-1);
    Frames(1);
    far.GetTransform().SetPosition({0, 0, 30});
    Frames(1);
    // Checked before the switch, because the frame that makes the camera live could also be the
    // one that moves it.
    EXPECT_TRUE(NearVec3(standby.GetTransform().Position(), {0, 1, 30}));
    EXPECT_TRUE(NearVec3(MainPosition(), {1, 3, -5}));
    vcam->GetGameObject().SetActive(false);
    Frames(1);
    EXPECT_TRUE(NearVec3(MainPosition(), {0, 1, 30}));
}

TEST_F(CameraBrainTest, WithoutAMainCameraOnlyTheVirtualCamerasMove) {
    // Without the tag there is no main camera to write to, so it stays at the origin where it was
    // created, while following goes on.
    main->GetGameObject().SetTag("Untagged");
    Frames(1);
    EXPECT_TRUE(NearVec3(vcam->GetTransform().Position(), {1, 3, -5}));
    EXPECT_TRUE(NearVec3(MainPosition(), {0, 0, 0}));
}

TEST_F(CameraBrainTest, LookAtTurnsTheForwardAxisToTheTarget) {
    vcam->SetLookAtFollow(true);
    // Puts the camera at (5, 3, -1), from where the target lies along (-4, -3, 6). No component is
    // zero, so both yaw and pitch must be right.
    vcam->SetFollowOffset({4, 3, -6});
    Frames(1);
    glm::vec3 toTarget = glm::normalize(target->GetTransform().Position() - MainPosition());
    EXPECT_TRUE(NearVec3(main->GetTransform().Forward(), toTarget, 1e-5f));
    EXPECT_NEAR(main->GetTransform().Right().y, 0.0f, 1e-5f);  // no roll
    EXPECT_GT(main->GetTransform().Up().y, 0.0f);
    // Straight above the target the direction is parallel to up: the rotation stays.
    glm::quat before = main->GetTransform().Rotation();
    vcam->SetFollowOffset({0, 5, 0});
    Frames(1);
    EXPECT_NEAR(std::abs(glm::dot(main->GetTransform().Rotation(), before)), 1.0f, 1e-5f);
}

TEST_F(CameraBrainTest, DampingClosesTheGapGraduallyAndTheSameFramesGiveTheSamePath) {
    vcam->SetDamping(0.5f);
    // Starts the virtual camera on its goal, so the gap is zero and the main camera is at z = -5
    // before the target moves.
    vcam->GetTransform().SetPosition({1, 3, -5});
    Frames(1);
    target->GetTransform().SetPosition({1, 0, 15});  // the goal moves 10 units ahead
    std::vector<glm::vec3> path;
    for (int i = 0; i < 240; ++i) {
        Frames(1);
        path.push_back(MainPosition());
    }
    // One frame covers 1 - exp(-dt / damping) of the gap.
    float firstStep = 10.0f * (1.0f - std::exp(-static_cast<float>(render_test::kFrame) / 0.5f));
    EXPECT_NEAR(path[0].z, -5.0f + firstStep, 1e-3f);
    // Strict growth rules out both a stall and a step back after an overshoot.
    for (std::size_t i = 1; i < path.size(); ++i) EXPECT_GT(path[i].z, path[i - 1].z);
    // The gap must shrink from 10 to below 0.01, which takes ln(1000), about 6.9, damping times.
    // Keep this in mind when changing the damping or the number of frames.
    EXPECT_NEAR(path.back().z, 5.0f, 0.01f);

    // The same start and the same frames give the same positions exactly.
    target->GetTransform().SetPosition({1, 0, 5});
    // Both the target and the virtual camera go back, since a damped position depends on where it
    // was the frame before.
    vcam->GetTransform().SetPosition({1, 3, -5});
    Frames(1);
    target->GetTransform().SetPosition({1, 0, 15});
    for (const glm::vec3& expected : path) {
        Frames(1);
        // Compared without tolerance, and the first difference ends the test, as the later
        // positions build on it.
        ASSERT_EQ(MainPosition(), expected);
    }
}
