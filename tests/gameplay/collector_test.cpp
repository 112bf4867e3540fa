// The finish collector: each member counted once, the label shown with the count and turned to
// the camera, the pop (a running one completed at once by the next member), and colliders
// without a member.
#include "gameplay/animal_collector.h"

#include <gtest/gtest.h>

#include "crowd_fixture.h"

namespace gameplay_test {
namespace {

using gameplay::AnimalCollector;
using gameplay::SplineCharacter;

// Exercises the finish collector by handing it member colliders directly, so each test decides
// which member arrives and in which frame. SetUp boots a four-member scene and turns the camera;
// BodyOf supplies the colliders, and Label and LabelScale read back what the player would see.
// Frames are stepped only to let the pop animation run.
class Collector : public testing::Test {
protected:
    void SetUp() override {
        scene.Boot();
        camera = scene.World().Find("MainCamera");
        // A camera with both pitch and yaw makes the facing check meaningful, since an unturned
        // one would leave the label's rotation as it was.
        camera->GetTransform().SetEulerAngles({20.0f, 180.0f, 0.0f});
    }
    engine::Collider& BodyOf(int i) {
        return *scene.Member(i).GetGameObject().Find("Body")->GetComponent<engine::Collider>();
    }
    engine::TextMesh& Label() { return *scene.Collector()._text; }
    float LabelScale() { return Label().GetTransform().LocalScale().x; }

    // The crowd starts near z = 20 and the collector stands at 105, so with no press no member
    // reaches it by itself and the counts come only from the direct calls.
    CrowdScene scene{{.members = 4, .bodies = true, .finishZ = 100.0f, .collector = true}};
    engine::GameObject* camera = nullptr;
};

TEST_F(Collector, TheLabelWaitsHiddenUntilTheFirstMember) {
    EXPECT_FALSE(Label().Enabled());
    EXPECT_EQ(scene.Collector().Count(), 0);
}

TEST_F(Collector, CountsAMemberShowsTheCountFacingTheCameraAndPops) {
    AnimalCollector& collector = scene.Collector();
    // The resting rotation has to be read before the entry, because the collector turns the label
    // during that call.
    const glm::quat resting = Label().GetTransform().Rotation();
    int left = 0;
    scene.Member(2).OnRemove.Subscribe([&](SplineCharacter&) { ++left; });
    collector.OnTriggerEnter(BodyOf(2));
    EXPECT_EQ(collector.Count(), 1);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(scene.Member(2).GetDeparture(), SplineCharacter::Departure::Collected);
    EXPECT_TRUE(Label().Enabled());
    EXPECT_EQ(Label().GetText(), "1");
    const glm::quat facing = camera->GetTransform().Rotation() * resting;
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(Label().GetTransform().Rotation(), facing)), 1.0f, 1e-5f);
    // Out to 1.5 in 0.2 s and back in another 0.2 s.
    scene.Frames(12);
    EXPECT_NEAR(LabelScale(), 1.5f, 0.05f);
    // Together with the 12 frames before, this makes 25 frames, about 0.417 s, just past the 0.4 s
    // the whole pop takes.
    scene.Frames(13);
    EXPECT_FLOAT_EQ(LabelScale(), 1.0f);
    EXPECT_FALSE(collector.PopTween().IsActive());
}

TEST_F(Collector, AMemberInTheNextFrameCompletesTheRunningPopAtOnce) {
    AnimalCollector& collector = scene.Collector();
    collector.OnTriggerEnter(BodyOf(0));
    // Six frames are 0.1 s, halfway through the outward part, so the label is visibly enlarged
    // when the next member arrives.
    scene.Frames(6);
    ASSERT_GT(LabelScale(), 1.1f);
    // This handle keeps referring to the first pop, while PopTween returns the new one after the
    // next entry.
    engine::Tween first = collector.PopTween();
    collector.OnTriggerEnter(BodyOf(1));
    EXPECT_FALSE(first.IsActive());
    EXPECT_FLOAT_EQ(LabelScale(), 1.0f);  // snapped back to rest
    EXPECT_TRUE(collector.PopTween().IsActive());
    EXPECT_EQ(Label().GetText(), "2");
    scene.Frame();
    collector.OnTriggerEnter(BodyOf(3));  // consecutive frames
    EXPECT_FLOAT_EQ(LabelScale(), 1.0f);
    EXPECT_EQ(collector.Count(), 3);
}

TEST_F(Collector, AMemberIsCountedOnceAndALostOneNotAtAll) {
    AnimalCollector& collector = scene.Collector();
    collector.OnTriggerEnter(BodyOf(0));
    collector.OnTriggerEnter(BodyOf(0));
    // The member leaves as lost before its collider arrives, so the entry must not turn it into a
    // collected one.
    scene.Member(1).Remove();
    collector.OnTriggerEnter(BodyOf(1));
    EXPECT_EQ(collector.Count(), 1);
    EXPECT_EQ(gameplay::CollectCrowdStats(scene.World()).collected, 1);
}

// The two strays differ in shape: one is a tagged child whose parent has no member component, the
// other a tagged root with no parent at all. Each must log one error.
TEST_F(Collector, AnAnimalColliderWithoutAMemberIsAnErrorAndNotCounted) {
    engine::GameObject& stray = scene.World().CreateObject("Stray");
    engine::GameObject& child = stray.CreateChild("Body");
    child.SetTag("Animal");
    auto& sphere = child.AddComponent<engine::SphereCollider>();
    engine::GameObject& orphan = scene.World().CreateObject("Orphan");
    orphan.SetTag("Animal");
    auto& box = orphan.AddComponent<engine::BoxCollider>();
    scene.Collector().OnTriggerEnter(sphere);
    scene.Collector().OnTriggerEnter(box);
    EXPECT_EQ(scene.Collector().Count(), 0);
    EXPECT_FALSE(Label().Enabled());
    EXPECT_EQ(scene.Logs().Messages(engine::LogLevel::Error).size(), 2u);
    // Other tags are none of its business.
    scene.Collector().OnTriggerEnter(*scene.Controller().playerCollider);
    EXPECT_EQ(scene.Logs().Messages(engine::LogLevel::Error).size(), 2u);
}

}  // namespace
}  // namespace gameplay_test
