// The crowd controller with its members: the formation at set-up, rows starting one after the
// other on a press, the stop smoothing times on a release, the glide back into formation, and
// the pointer rules (both edges in one frame, presses that the UI takes, the cool-down).
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "crowd_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_rect.h"

namespace gameplay_test {
namespace {

using gameplay::SplineCharacter;

// Each member stands at its slot: the leader's place minus the forward offset, at its offset.
void ExpectInFormation(CrowdScene& scene, float tolerance = 1e-3f) {
    const float lead = scene.Lead().Position();
    for (const auto& ref : scene.Crowd()) {
        SCOPED_TRACE(ref->GetGameObject().Name());
        EXPECT_NEAR(ref->splineController->Position(), lead - ref->spot.forwardOffset, tolerance);
        EXPECT_FLOAT_EQ(ref->splineController->Offset(), ref->spot.rightOffset);
        EXPECT_NEAR(ZOf(*ref), lead - ref->spot.forwardOffset, tolerance);
    }
}

TEST(CrowdSetUp, StandsInFormationWithTheNthMemberOnTheNthSlot) {
    CrowdScene scene({.members = 8});
    scene.Boot();
    // Hierarchy order takes fill order: six on the centre line, then the first side pair.
    const float forward[] = {0, 1.5f, 3, 4.5f, 6, 7.5f, 0.75f, 0.75f};
    const float right[] = {0, 0, 0, 0, 0, 0, -1, 1};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(scene.Member(i).spot.forwardOffset, forward[i]);
        EXPECT_FLOAT_EQ(scene.Member(i).spot.rightOffset, right[i]);
        EXPECT_FLOAT_EQ(scene.Member(i).referenceSpeed, 3.0f);
        EXPECT_EQ(scene.Member(i).referenceSplineController.Get(), &scene.Lead());
    }
    ExpectInFormation(scene);
    // The running order sorts by forward offset, stably.
    std::vector<std::string> order;
    for (const auto& m : scene.Crowd()) order.push_back(m->GetGameObject().Name());
    EXPECT_EQ(order, (std::vector<std::string>{"Member0", "Member6", "Member7", "Member1",
                                               "Member2", "Member3", "Member4", "Member5"}));
    EXPECT_EQ(scene.Controller().AvailableSpots().size(), 22u);
    EXPECT_EQ(scene.Controller().TakenSlots().Size(), 8u);
    EXPECT_EQ(scene.Controller().StartCount(), 8);
}

TEST(CrowdSetUp, AimsTheCameraAndTheTriggerSphereAtTheFrontAndDetachesThem) {
    CrowdScene scene({.members = 2});
    scene.Boot();
    EXPECT_EQ(scene.VCam().Follow(), &scene.Member(0).GetGameObject());
    EXPECT_EQ(scene.VCam().GetGameObject().Parent(), nullptr);
    EXPECT_EQ(scene.Member(0).GetGameObject().Parent()->Parent(), nullptr);  // the flock
    EXPECT_EQ(scene.Controller().BaseOffset(), glm::vec3(2.0f, 8.0f, -10.0f));
    EXPECT_EQ(scene.Controller().playerCollider->Center(), glm::vec3(0.0f));
}

TEST(CrowdRun, RowsStartOneAfterTheOtherByTheirForwardOffset) {
    CrowdScene scene({.members = 30});
    scene.SetStep(1.0 / 120.0);  // every row wait is a whole number of frames
    scene.Boot();
    std::map<float, int> startFrame;  // forward offset -> frame its row started in
    scene.In().PointerDown({540.0f, 960.0f});
    for (int frame = 0; frame < 100; ++frame) {
        scene.Frame();
        for (const auto& m : scene.Crowd())
            if (m->targetSpeed != 0.0f && !startFrame.count(m->spot.forwardOffset))
                startFrame[m->spot.forwardOffset] = frame;
    }
    // Row k starts moveDelayPerOffset x (its offset - the previous row's) / forwardOffset
    // after row k - 1: with the defaults 0.1 s per row spacing of 1.5.
    double t = 0.0;
    float previous = 0.0f;
    ASSERT_EQ(startFrame.size(), 17u);
    for (const auto& [offset, frame] : startFrame) {
        t += 0.1 * (offset - previous) / 1.5;
        previous = offset;
        SCOPED_TRACE(offset);
        EXPECT_EQ(frame, static_cast<int>(t * 120.0 + 0.5));
    }
    EXPECT_NEAR(t, 0.575, 1e-6);
    // Members of one row start together.
    for (const auto& m : scene.Crowd()) EXPECT_FLOAT_EQ(m->targetSpeed, 3.0f);
}

TEST(CrowdRun, AReleaseStopsTheLeaderAtOnceAndSetsTheStopSmoothingByRow) {
    CrowdScene scene({.members = 30});
    scene.Boot();
    scene.Press();
    scene.Frames(60);
    ASSERT_FLOAT_EQ(scene.Lead().Speed(), 3.0f);
    scene.Release();
    EXPECT_FLOAT_EQ(scene.Lead().Speed(), 0.0f);
    // 0.2 s at the front, 0.1 s more for every further distinct offset.
    const std::map<float, float> expected{
        {0.0f, 0.2f},   {0.75f, 0.3f}, {1.125f, 0.4f}, {1.5f, 0.5f},   {2.25f, 0.6f},
        {2.625f, 0.7f}, {3.0f, 0.8f},  {3.75f, 0.9f},  {4.125f, 1.0f}, {8.625f, 1.8f}};
    for (const auto& m : scene.Crowd()) {
        EXPECT_FLOAT_EQ(m->targetSpeed, 0.0f);
        auto it = expected.find(m->spot.forwardOffset);
        if (it == expected.end()) continue;
        SCOPED_TRACE(m->spot.forwardOffset);
        EXPECT_NEAR(m->stopInertia, it->second, 1e-5f);
    }
}

TEST(CrowdRun, AfterAShortRunEveryMemberGlidesBackIntoItsSlot) {
    CrowdScene scene({.members = 12});
    scene.Boot();
    scene.Seconds(0.5);
    scene.Press();
    scene.Seconds(0.1);
    scene.Release();
    EXPECT_GT(scene.Lead().Position(), 20.0f);
    scene.Seconds(6.0);
    ExpectInFormation(scene);
    EXPECT_EQ(scene.Controller().MemberCount(), 12u);
    EXPECT_EQ(scene.Controller().LostCount(), 0);
}

TEST(CrowdRun, BothEdgesOfOneFrameActInTheirOrder) {
    struct Case {
        const char* name;
        bool heldBefore;    // the crowd runs on an earlier press when the frame begins
        const char* edges;  // fed before the frame, in order: d press, u release
        bool runs;          // the crowd runs after the frame
    };
    const Case cases[] = {
        {"a click within one frame", false, "du", false},
        {"two clicks within one frame", false, "dudu", false},
        {"a release and a new press", true, "ud", true},
        {"a release, a press and a release", true, "udu", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CrowdScene scene({.members = 3});
        scene.Boot();
        if (c.heldBefore) {
            scene.Press();
            scene.Frames(60);
        }
        for (const char* e = c.edges; *e; ++e) {
            if (*e == 'd') scene.In().PointerDown({540.0f, 960.0f});
            if (*e == 'u') scene.In().PointerUp({540.0f, 960.0f});
        }
        scene.Frame();
        scene.Frames(60);
        const float speed = c.runs ? 3.0f : 0.0f;
        EXPECT_FLOAT_EQ(scene.Lead().Speed(), speed);
        for (const auto& m : scene.Crowd()) EXPECT_FLOAT_EQ(m->targetSpeed, speed);
        if (!c.runs) {
            // Standing, and in formation once the members have glided back.
            scene.Seconds(3.0);
            ExpectInFormation(scene);
        }
    }
}

TEST(CrowdRun, APressOnAUiElementNeitherRunsNorStopsTheCrowd) {
    // A button in the top-left corner, as a debug menu's button lies over the play.
    CrowdScene scene({.members = 3, .extra = [](Roots& roots, engine::GameObject&) {
                          auto button = std::make_unique<engine::GameObject>("MenuButton");
                          auto& rect = button->AddComponent<engine::UIRect>();
                          rect.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
                          rect.SetOffsets({0.0f, 0.0f}, {300.0f, 200.0f});
                          button->AddComponent<engine::Image>();
                          button->AddComponent<engine::Button>();
                          roots.push_back(std::move(button));
                      }});
    scene.Boot();
    scene.Press({100.0f, 100.0f});
    scene.Frames(60);
    EXPECT_FLOAT_EQ(scene.Lead().Speed(), 0.0f);
    scene.Release({100.0f, 100.0f});
    // The crowd runs on a press elsewhere; the finger's release stops it even when a press on
    // the button follows in the same frame.
    scene.Press();
    scene.Frames(10);
    scene.In().PointerUp({540.0f, 960.0f});
    scene.In().PointerDown({100.0f, 100.0f});
    scene.Frame();
    EXPECT_FLOAT_EQ(scene.Lead().Speed(), 0.0f);
    scene.Release({100.0f, 100.0f});
    scene.Press();
    scene.Frames(10);
    EXPECT_FLOAT_EQ(scene.Lead().Speed(), 3.0f);
}

TEST(CrowdRun, APressDuringTheCoolDownIsIgnoredButItsReleaseStops) {
    CrowdScene scene({.members = 3, .delay = 1.0f});
    scene.Boot();
    scene.Press();  // 2 frames after the start: inside the cool-down
    EXPECT_FLOAT_EQ(scene.Lead().Speed(), 0.0f);
    scene.Release();
    scene.Seconds(1.0);
    scene.Press();
    EXPECT_FLOAT_EQ(scene.Lead().Speed(), 3.0f);
    scene.Release();
    scene.Press();  // the accepted press began a new cool-down
    EXPECT_FLOAT_EQ(scene.Lead().Speed(), 0.0f);
    scene.Release();
    EXPECT_FLOAT_EQ(scene.Lead().Speed(), 0.0f);
}

TEST(CrowdRun, AMemberDestroyedWhileItsRowWaitsIsSkipped) {
    CrowdScene scene({.members = 8});
    scene.Boot();
    engine::Ref<SplineCharacter> last(&scene.Member(5));  // offset 7.5: the last row
    scene.Press();
    engine::Destroy(last->GetGameObject());  // gone at the end of this frame
    scene.Seconds(1.0);
    EXPECT_FALSE(last);
    for (const auto& m : scene.Crowd()) EXPECT_FLOAT_EQ(m->targetSpeed, 3.0f);
    EXPECT_TRUE(scene.Logs().Messages(engine::LogLevel::Error).empty());
}

}  // namespace
}  // namespace gameplay_test
