// The level's small components: Level.Init bringing the track up to date, the camera version
// switch, the zoom table, and the tutorial hand.
#include <gtest/gtest.h>

#include "crowd_fixture.h"
#include "gameplay/game_version_setter.h"
#include "gameplay/hand_tracking.h"
#include "gameplay/level.h"
#include "gameplay/zoom_based_on_ratio.h"
#include "platform/packages/rate_prompt.h"
#include "platform/splines/track_mesh_generator.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_rect.h"
#include "support/test_support.h"

namespace gameplay_test {
namespace {

// Runs small level components on hand-built objects and checks what they leave behind: rebuilt
// curves and mesh versions, active cameras, a camera position, and the place and visibility of a
// hand image. Pointer events are queued first and take effect in the next step, so the hand tests
// step a frame before they look. The hand fixture builds on this one and adds a canvas with an
// image that is tracked; the camera version cases need no runtime, as they call Apply directly.
class LevelComponents : public testing::Test {
protected:
    void Frame() { rt.Step(kFrame); }
    engine::LogCapture log;
    engine::Runtime rt{testing_support::Options()};
};

TEST_F(LevelComponents, LevelInitRebuildsTheSplinesUnderItAndRefreshesTheTrackMesh) {
    engine::GameObject& level = rt.GetWorld().CreateObject("Level");
    engine::GameObject& a = level.CreateChild("A");
    auto& first = a.AddComponent<engine::Spline>();
    first.SetPoints({{0, 0, 0}, {0, 0, 10}});
    auto& second = level.CreateChild("B").AddComponent<engine::Spline>();
    second.SetPoints({{0, 0, 10}, {0, 0, 30}});
    // The link makes the track run from first into second, so a mesh started at first can follow
    // both.
    first.SetNextSpline(&second);
    auto& mesh = level.AddComponent<engine::TrackMeshGenerator>();
    mesh.SetFirstSpline(&first);
    // Forced, so that there is a built mesh and a version number to compare with.
    mesh.Refresh(true);
    auto& component = level.AddComponent<gameplay::Level>();
    component.startSpline = &first;
    component.generator = &mesh;
    const auto version = mesh.Mesh().version;

    // The object moved: the curve follows once rebuilt, and the mesh with it.
    a.GetTransform().SetPosition({5.0f, 0.0f, 0.0f});
    // Moving the object leaves the curve as it was last built, so this still reads the old
    // position.
    EXPECT_EQ(first.PositionAt(0.0f), glm::vec3(0.0f));
    component.Init();
    EXPECT_EQ(first.PositionAt(0.0f), glm::vec3(5.0f, 0.0f, 0.0f));
    EXPECT_GT(mesh.Mesh().version, version);
    // A refresh on its own finds nothing to do; Init rebuilds the splines, so the mesh follows.
    const auto after = mesh.Mesh().version;
    EXPECT_FALSE(mesh.Refresh(false));
    component.Init();
    EXPECT_GT(mesh.Mesh().version, after);
}

struct VersionCase {
    int version;
    // Index 0 stands for vCam1, so version n switches on entry n - 1.
    std::array<bool, 4> active;
    int aimed;  // camera the controller aims with afterwards (0: the one it had)
};
void PrintTo(const VersionCase& c, std::ostream* os) { *os << "version " << c.version; }

class CameraVersion : public testing::TestWithParam<VersionCase> {};

TEST_P(CameraVersion, ActivatesOnlyTheChosenCameraAndHandsItToTheCrowd) {
    const VersionCase& c = GetParam();
    engine::GameObject root("Level");
    auto& setter = root.AddComponent<gameplay::GameVersionSetter>();
    auto& player = root.CreateChild("Leader").AddComponent<gameplay::PlayerSplineController>();
    // A camera outside the four, so that a kept camera can be told from a replaced one.
    auto& before = root.CreateChild("Before").AddComponent<engine::VirtualCamera>();
    player.vCamera = &before;
    std::array<engine::VirtualCamera*, 4> cams{};
    for (int i = 0; i < 4; ++i)
        cams[i] =
            &root.CreateChild("Cam" + std::to_string(i + 1)).AddComponent<engine::VirtualCamera>();
    setter._version = c.version;
    setter._playerRef = &player;
    setter.vCam1 = cams[0];
    setter.vCam2 = cams[1];
    setter.vCam3 = cams[2];
    setter.vCam4 = cams[3];
    setter.Apply();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(cams[i]->GetGameObject().ActiveSelf(), c.active[i]) << i;
    // aimed counts from 1: 3 means cams[2], and 0 the camera held before Apply.
    EXPECT_EQ(player.vCamera.Get(), c.aimed ? cams[c.aimed - 1] : &before);
}

// 0 and 5 lie just outside the four cameras: all of them end up off and the leader keeps the
// camera it had.
INSTANTIATE_TEST_SUITE_P(Versions, CameraVersion,
                         testing::Values(VersionCase{1, {true, false, false, false}, 1},
                                         VersionCase{3, {false, false, true, false}, 3},
                                         VersionCase{4, {false, false, false, true}, 4},
                                         VersionCase{0, {false, false, false, false}, 0},
                                         VersionCase{5, {false, false, false, false}, 0}));

TEST_F(LevelComponents, TheZoomTableKeepsTheSceneDistanceAndCanPositionTheCamera) {
    engine::GameObject& o = rt.GetWorld().CreateObject("Camera");
    auto& camera = o.AddComponent<engine::Camera>();
    o.GetTransform().SetLocalPosition({1.0f, 2.0f, -7.0f});
    auto& zoom = o.AddComponent<gameplay::ZoomBasedOnRatio>();
    EXPECT_EQ(zoom.GetCamera(), &camera);
    EXPECT_EQ(zoom.m_distanceZ, -10.0f);
    // Neither this call nor the frame after it may move the camera. Its z of -7 differs from the
    // distances of -10, so a move would show.
    zoom.DetectIOSDevice();
    Frame();
    EXPECT_EQ(o.GetTransform().LocalPosition(), glm::vec3(1.0f, 2.0f, -7.0f));
    // Only z is replaced, -7 by -10; x and y stay as they were set.
    zoom.PositionCamera(zoom.m_distanceZ_XS, "Iphone X & XS - 9/18");
    EXPECT_EQ(o.GetTransform().LocalPosition(), glm::vec3(1.0f, 2.0f, -10.0f));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info,
                             "La caméra se règle sur le ratio : Iphone X & XS - 9/18"));
}

class Hand : public LevelComponents {
protected:
    void SetUp() override {
        engine::GameObject& canvas = rt.GetWorld().CreateObject("Canvas");
        engine::GameObject& handObject = canvas.CreateChild("Hand");
        rect = &handObject.AddComponent<engine::UIRect>();
        // Both anchors sit at the centre of the parent, so the offsets alone give the size: 100 by
        // 120.
        rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rect->SetOffsets({-50.0f, -60.0f}, {50.0f, 60.0f});
        hand = &handObject.AddComponent<engine::Image>();
        tracking = &canvas.AddComponent<gameplay::HandTracking>();
        // Set before the first frame, since the tests begin with the image already hidden by the
        // tracking.
        tracking->m_hand = hand;
        Frame();
    }
    glm::vec2 HandCentre() { return rect->ScreenRect().Center(); }

    engine::UIRect* rect = nullptr;
    engine::Image* hand = nullptr;
    gameplay::HandTracking* tracking = nullptr;
};

TEST_F(Hand, ShowsOnPressFollowsTheHeldPointerAndHidesOnRelease) {
    EXPECT_FALSE(hand->Enabled());
    rt.GetInput().PointerDown({200.0f, 300.0f});
    Frame();
    EXPECT_TRUE(hand->Enabled());
    EXPECT_NEAR(glm::length(HandCentre() - glm::vec2(200.0f, 300.0f)), 0.0f, 1e-3f);
    rt.GetInput().PointerMove({640.0f, 1000.0f});
    Frame();
    EXPECT_NEAR(glm::length(HandCentre() - glm::vec2(640.0f, 1000.0f)), 0.0f, 1e-3f);
    // Following has to shift both offsets by the same amount; moving one corner alone would
    // stretch the hand.
    EXPECT_NEAR(glm::length(rect->ScreenRect().Size() - glm::vec2(100.0f, 120.0f)), 0.0f, 1e-3f);
    // Released away from the last move: the hand stays at (640, 1000), so the release position is
    // not taken over.
    rt.GetInput().PointerUp({650.0f, 1010.0f});
    Frame();
    EXPECT_FALSE(hand->Enabled());
    rt.GetInput().PointerMove({10.0f, 10.0f});
    Frame();
    // Not held: it stays.
    EXPECT_NEAR(glm::length(HandCentre() - glm::vec2(640.0f, 1000.0f)), 0.0f, 1e-3f);
}

// One step handles both events: the press still places the hand at (120, 240), and the release
// leaves it off by the end of the frame.
TEST_F(Hand, APressAndAReleaseInOneFrameMoveTheHandAndHideItAgain) {
    rt.GetInput().PointerDown({120.0f, 240.0f});
    rt.GetInput().PointerUp({120.0f, 240.0f});
    Frame();
    EXPECT_FALSE(hand->Enabled());
    EXPECT_NEAR(glm::length(HandCentre() - glm::vec2(120.0f, 240.0f)), 0.0f, 1e-3f);
}

TEST_F(Hand, AFingerLiftedWhileADialogShowsHidesTheHand) {
    engine::RatePrompt& prompt = testing_support::InstallPackages(rt).ratePrompt;
    engine::RatePromptConditions now{};
    // Lets the prompt show without a network connection, which a test cannot count on.
    now.requireInternet = false;
    prompt.Initialize("market://details?id=test", now,
                      {"Like the game?", "Rate", "", "Later", "Rate us."}, {});
    // The finger is held through the win; the rating dialog opens over the level.
    rt.GetInput().PointerDown({200.0f, 300.0f});
    Frame();
    ASSERT_TRUE(hand->Enabled());
    ASSERT_TRUE(prompt.Show());
    // Frames pass with the dialog open and the finger still down, so the release has to reach a
    // hand that was shown before the dialog.
    for (int i = 0; i < 3; ++i) Frame();
    rt.GetInput().PointerUp({200.0f, 300.0f});
    Frame();
    EXPECT_FALSE(hand->Enabled());
    // Taps on the dialog never show the hand.
    rt.GetInput().PointerDown({10.0f, 10.0f});
    Frame();
    EXPECT_FALSE(hand->Enabled());
    rt.GetInput().PointerUp({10.0f, 10.0f});
    Frame();
    // Answering the prompt must not bring the hand back because of the taps made meanwhile.
    prompt.Answer(engine::RatePromptAnswer::Later);
    Frame();
    EXPECT_FALSE(hand->Enabled());
}

// On a screen smaller than the reference the hand's offsets are UI units: it is drawn at the
// scaled size and keeps that size while it follows the finger.
TEST(ScaledHand, KeepsItsScaledSizeWhileItFollowsThePointer) {
    // The screen size is given when the runtime is built, so this test makes its own instead of
    // using the fixture.
    engine::RuntimeOptions options = testing_support::Options({.width = 720, .height = 1280});
    // 720/1080 and 1280/1920 are both 2/3, so the scale is the same whichever side the scaler goes
    // by.
    options.canvasScaler.referenceResolution = {1080.0f, 1920.0f};
    engine::Runtime rt(options);
    engine::GameObject& canvas = rt.GetWorld().CreateObject("Canvas");
    canvas.AddComponent<engine::UIRect>();
    engine::GameObject& handObject = canvas.CreateChild("Hand");
    auto& rect = handObject.AddComponent<engine::UIRect>();
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetOffsets({-60.0f, -90.0f}, {60.0f, 90.0f});
    auto& tracking = canvas.AddComponent<gameplay::HandTracking>();
    tracking.m_hand = &handObject.AddComponent<engine::Image>();
    rt.Step(kFrame);
    const glm::vec2 scaled(80.0f, 120.0f);  // 120 x 180 times 2/3
    EXPECT_NEAR(glm::length(rect.ScreenRect().Size() - scaled), 0.0f, 1e-3f);
    rt.GetInput().PointerDown({200.0f, 300.0f});
    // Moves repeatedly because a scaling error in each frame would add up: the pointer goes from x
    // = 200 to 240 in steps of 10 while the size must hold at 80 by 120.
    for (int i = 0; i < 5; ++i) {
        rt.GetInput().PointerMove({200.0f + 10.0f * i, 300.0f});
        rt.Step(kFrame);
        EXPECT_NEAR(glm::length(rect.ScreenRect().Size() - scaled), 0.0f, 1e-3f) << "frame " << i;
        EXPECT_NEAR(rect.ScreenRect().Center().x, 200.0f + 10.0f * i, 1e-3f);
    }
}

}  // namespace
}  // namespace gameplay_test
