// A crowd member on its own: the expected position across splines, the glide into its slot
// (onto the next spline, and to a stop at the end of the last), speed smoothing, the hop to a
// new slot, and leaving through Remove or Collect.
#include "gameplay/spline_character.h"

#include <gtest/gtest.h>

#include <vector>

#include "gameplay/smooth_damp.h"
#include "member_fixture.h"
#include "platform/log/log.h"
#include "platform/runtime/engine.h"
#include "platform/runtime/runtime.h"
#include "platform/tween/tweens.h"
#include "support/test_support.h"

namespace gameplay_test {
namespace {

using gameplay::SplineCharacter;
using gameplay::Spot;

// Chained straight splines along +z, a leader follower, and one member that follows it.
class MemberTest : public testing::Test {
protected:
    // Each spline begins at the z where the one before it ended, so world z equals the distance
    // along the whole chain: Track({10, 20}) covers z 0 to 10, then 10 to 30. Call it before
    // Member or LeaderAt, because both use the splines and the leader made here.
    void Track(std::vector<float> lengths) {
        float z = 0.0f;
        for (float length : lengths) {
            auto& s = rt.GetWorld().CreateObject("spline").AddComponent<engine::Spline>();
            s.SetPoints({{0.0f, 0.0f, z}, {0.0f, 0.0f, z + length}});
            // The last spline gets no successor, which the test about stopping at the end of the
            // track relies on.
            if (!splines.empty()) splines.back()->SetNextSpline(&s);
            splines.push_back(&s);
            z += length;
        }
        lead = &rt.GetWorld().CreateObject("Leader").AddComponent<engine::SplineFollower>();
        lead->SetSpline(*splines.front());
        lead->SetEndBehaviour(engine::SplineEndBehaviour::NextSpline);
    }
    SplineCharacter& Member(float forwardOffset = 0.0f) {
        engine::GameObject& o = rt.GetWorld().Adopt(MakeMember("Member", glm::vec3(0.0f), false));
        SplineCharacter& m = *o.GetComponent<SplineCharacter>();
        m.referenceSplineController = lead;
        m.referenceSpeed = 3.0f;
        m.splineController->SetSpline(*splines.front());
        // Written straight to the field, because SetSpot would also place the member and start the
        // model's hop.
        m.spot = Spot(forwardOffset, 0.0f, 0);
        return m;
    }
    engine::SplineFollower& Own(SplineCharacter& m) { return *m.splineController; }
    // Puts the leader on spline `index` at `position`.
    void LeaderAt(std::size_t index, float position) {
        // The spline comes first, since the position counts along the spline the leader is on.
        lead->SetSpline(*splines[index]);
        lead->SetPosition(position);
    }
    // The frame counts in the tests are chosen for kFrame, so changing its length shifts every
    // check that waits for a time.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Step(kFrame);
    }

    // Declared before rt, so it is built first and destroyed last and spans the runtime's whole
    // life.
    engine::LogCapture quiet;
    engine::Runtime rt{testing_support::Options()};
    std::vector<engine::Spline*> splines;
    // Points into rt's world and is not owned here; null until Track has run.
    engine::SplineFollower* lead = nullptr;
};

// On a shared spline the expected value is leaderPosition - forwardOffset. With the leader further
// on, the lengths of the member's own spline and of those in between are added.
struct ExpectedCase {
    const char* name;
    std::size_t memberSpline;
    std::size_t leaderSpline;
    float leaderPosition;
    float forwardOffset;
    float expected;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const ExpectedCase& c, std::ostream* os) { *os << c.name; }

class ExpectedPosition : public MemberTest, public testing::WithParamInterface<ExpectedCase> {};

// Splines of 10, 20 and 40 units.
TEST_P(ExpectedPosition, CountsTheSplinesBetweenMemberAndLeader) {
    const ExpectedCase& c = GetParam();
    Track({10.0f, 20.0f, 40.0f});
    SplineCharacter& m = Member(c.forwardOffset);
    Own(m).SetSpline(*splines[c.memberSpline]);
    LeaderAt(c.leaderSpline, c.leaderPosition);
    // The result is measured from the start of the member's own spline and is not clamped: it can
    // be negative, as 1 - 3 = -2, or exceed that spline's length, as 32 on a spline of 10.
    EXPECT_FLOAT_EQ(m.GetExpectedPosition(), c.expected);
}

// The plain case is 8 - 1.5 = 6.5. In the last case the first spline lies behind the member and
// does not count: 20 + 4 - 0.75 = 23.25.
INSTANTIATE_TEST_SUITE_P(
    Splines, ExpectedPosition,
    testing::Values(ExpectedCase{"SameSpline", 0, 0, 8.0f, 1.5f, 6.5f},
                    ExpectedCase{"SameSplineBeforeItsStart", 1, 1, 1.0f, 3.0f, -2.0f},
                    // 10 (own spline) + 2 - 3.
                    ExpectedCase{"LeaderOneSplineAhead", 0, 1, 2.0f, 3.0f, 9.0f},
                    // 10 + 5 - 3 + 20 (the spline between).
                    ExpectedCase{"LeaderTwoSplinesAhead", 0, 2, 5.0f, 3.0f, 32.0f},
                    ExpectedCase{"LeaderOneAheadFromTheMiddle", 1, 2, 4.0f, 0.75f, 23.25f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MemberTest, AGlidePastTheEndOfItsSplineGoesOnToTheNextOne) {
    Track({10.0f, 20.0f});
    SplineCharacter& m = Member(1.5f);
    Own(m).SetEnabled(true);
    Own(m).SetPosition(9.0f);
    LeaderAt(1, 4.0f);  // the slot lies at 10 + 4 - 1.5 = 12.5 along the first spline
    // A speed of 0 is what starts the glide; 120 frames then let it settle at 12.5 - 10 = 2.5 on
    // the second spline.
    m.SetSpeed(0.0f);
    Frames(120);
    EXPECT_EQ(Own(m).CurrentSpline(), splines[1]);
    EXPECT_NEAR(Own(m).Position(), 2.5f, 1e-3f);
    EXPECT_NEAR(m.GetTransform().Position().z, 12.5f, 1e-3f);
}

// Replays one step by hand. The slot lies at 10 + 5 = 15 on the first spline's scale, and the
// damped result p is turned into a position on the second spline by subtracting 10.
TEST_F(MemberTest, TheFirstGlideStepAcrossTheEndTakesOffTheOldLength) {
    Track({10.0f, 20.0f});
    SplineCharacter& m = Member(0.0f);
    Own(m).SetPosition(9.9f);
    LeaderAt(1, 5.0f);
    m.SetSpeed(0.0f);
    // stopInertia is the smooth time of the glide. A value this small lets a single frame cover
    // more than the 0.1 left on the first spline, which the ASSERT_GT below confirms.
    m.stopInertia = 0.02f;
    float velocity = 0.0f;
    const float p = gameplay::SmoothDamp(9.9f, 15.0f, velocity, 0.02f, static_cast<float>(kFrame));
    ASSERT_GT(p, 10.0f);
    Frames(1);
    EXPECT_EQ(Own(m).CurrentSpline(), splines[1]);
    EXPECT_NEAR(Own(m).Position(), p - 10.0f, 1e-4f);
    // The velocity state passes over the spline change untouched.
    EXPECT_NEAR(m.SmoothSpeed(), velocity, 1e-3f);
}

// The slot is at 8 + 5 = 13 on a track of 10, so it cannot be reached. The member must end exactly
// at 10 with its velocity cleared, hence the tight float comparisons rather than a tolerance.
TEST_F(MemberTest, AGlidePastTheEndOfTheLastSplineStopsAtItsEnd) {
    Track({10.0f});
    SplineCharacter& m = Member(-5.0f);  // a slot 5 units ahead of the leader
    Own(m).SetEnabled(true);
    LeaderAt(0, 8.0f);
    Own(m).SetPosition(8.0f);
    m.SetSpeed(0.0f);
    Frames(120);
    EXPECT_EQ(Own(m).CurrentSpline(), splines[0]);
    EXPECT_FLOAT_EQ(Own(m).Position(), 10.0f);
    EXPECT_FLOAT_EQ(m.SmoothSpeed(), 0.0f);
    EXPECT_NEAR(m.GetTransform().Position().z, 10.0f, 1e-4f);
}

TEST_F(MemberTest, RunningEasesTheSpeedTowardsTheTargetAndDrivesTheAnimator) {
    Track({100.0f});
    SplineCharacter& m = Member();
    Own(m).SetEnabled(true);
    m.SetSpeed(3.0f);
    float speed = 0.0f;
    float velocity = 0.0f;
    for (int i = 0; i < 5; ++i) {
        Frames(1);
        // The same recurrence as the member's, with speed and velocity carried from frame to
        // frame. The 0.1 has to agree with the member's default startInertia.
        speed = gameplay::SmoothDamp(speed, 3.0f, velocity, 0.1f, static_cast<float>(kFrame));
        EXPECT_FLOAT_EQ(m.CurrentSpeed(), speed);
        EXPECT_FLOAT_EQ(Own(m).Speed(), speed);
        // The animator gets the speed as a share of referenceSpeed, so 1 means the full run of 3.
        EXPECT_FLOAT_EQ(m.GetAnimator()->GetFloat(engine::Animator::kSpeed), speed / 3.0f);
    }
}

// A member at its steady speed keeps its follower and animator as it left them; what it gives
// them must still follow a new reference speed, and a first step that does not move (a paused
// game) still gives the follower the member's speed in place of the one set in the scene.
TEST_F(MemberTest, AtASteadySpeedTheFollowerAndAnimatorStillFollowTheMember) {
    Track({1000.0f});
    SplineCharacter& m = Member();
    Own(m).SetEnabled(true);
    Own(m).SetSpeed(7.0f);
    m.SetSpeed(3.0f);
    rt.Time().SetTimeScale(0.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(m.CurrentSpeed(), 0.0f);
    EXPECT_FLOAT_EQ(Own(m).Speed(), 0.0f);
    rt.Time().SetTimeScale(1.0f);

    Frames(240);
    ASSERT_FLOAT_EQ(m.CurrentSpeed(), 3.0f);
    engine::Animator& animator = *m.GetAnimator();
    EXPECT_FLOAT_EQ(animator.GetFloat(engine::Animator::kSpeed), 1.0f);
    m.referenceSpeed = 6.0f;
    Frames(1);
    EXPECT_FLOAT_EQ(m.CurrentSpeed(), 3.0f);
    EXPECT_FLOAT_EQ(Own(m).Speed(), 3.0f);
    EXPECT_FLOAT_EQ(animator.GetFloat(engine::Animator::kSpeed), 0.5f);
}

// SetSpeed(0) hands the current speed to the glide as its starting velocity and then zeroes the
// current speed, the follower and the animator at once. A second call hands over that zero, so the
// glide starts again from rest.
TEST_F(MemberTest, StoppingStartsTheGlideWithTheRunningSpeedAndSecondStopFromRest) {
    Track({100.0f});
    SplineCharacter& m = Member();
    Own(m).SetEnabled(true);
    m.SetSpeed(3.0f);
    Frames(10);
    const float running = m.CurrentSpeed();
    // Without a speed above 0 the handover check below would pass even if nothing were handed
    // over.
    ASSERT_GT(running, 0.0f);
    m.SetSpeed(0.0f);
    EXPECT_FLOAT_EQ(m.SmoothSpeed(), running);
    EXPECT_FLOAT_EQ(m.CurrentSpeed(), 0.0f);
    EXPECT_FLOAT_EQ(Own(m).Speed(), 0.0f);
    EXPECT_FLOAT_EQ(m.GetAnimator()->GetFloat(engine::Animator::kSpeed), 0.0f);
    m.SetSpeed(0.0f);  // the current speed is now 0
    EXPECT_FLOAT_EQ(m.SmoothSpeed(), 0.0f);
}

TEST_F(MemberTest, RunningAgainWhileGlidingKeepsTheGlidesVelocityState) {
    Track({100.0f});
    SplineCharacter& m = Member(0.0f);
    Own(m).SetEnabled(true);
    LeaderAt(0, 30.0f);
    Own(m).SetPosition(20.0f);
    m.SetSpeed(0.0f);
    Frames(3);
    // Read before SetSpeed(3). It is positive because the member glides from 20 towards its slot
    // at 30.
    const float glideVelocity = m.SmoothSpeed();
    ASSERT_GT(glideVelocity, 0.0f);
    m.SetSpeed(3.0f);
    float velocity = glideVelocity;
    // The run starts from speed 0, since the glide left the current speed there, but with the
    // glide's velocity rather than 0.
    const float expected =
        gameplay::SmoothDamp(0.0f, 3.0f, velocity, m.startInertia, static_cast<float>(kFrame));
    Frames(1);
    EXPECT_FLOAT_EQ(m.CurrentSpeed(), expected);
}

TEST_F(MemberTest, ASlotWhileStandingPlacesTheMemberThereAndTheModelHopsOver) {
    Track({100.0f});
    SplineCharacter& m = Member();
    LeaderAt(0, 40.0f);
    engine::Transform& model = m.modelTransform->GetTransform();
    // The world position, taken before SetSpot moves the parent object. The model must keep it by
    // shifting its local position the other way.
    const glm::vec3 before = model.Position();
    m.SetSpot(Spot(3.0f, -2.0f, 4));
    // At once: the object at the slot, the model still where the animal stood.
    EXPECT_FLOAT_EQ(Own(m).Position(), 37.0f);
    EXPECT_FLOAT_EQ(Own(m).Offset(), -2.0f);
    EXPECT_TRUE(Own(m).Enabled());
    EXPECT_FLOAT_EQ(m.targetSpeed, 0.0f);
    EXPECT_NEAR(m.GetTransform().Position().z, 37.0f, 1e-4f);
    EXPECT_NEAR(glm::length(model.Position() - before), 0.0f, 1e-4f);
    // Halfway the model is high in its jump; after 0.45 s it is home.
    Frames(14);
    EXPECT_GT(model.LocalPosition().y, 5.0f);
    Frames(14);
    EXPECT_NEAR(glm::length(model.LocalPosition()), 0.0f, 1e-4f);
    // Home is a local position of zero, so the model's world position equals the slot: offset -2
    // in x and 40 - 3 = 37 in z.
    EXPECT_NEAR(glm::length(model.Position() - glm::vec3(-2.0f, 0.0f, 37.0f)), 0.0f, 1e-3f);
}

TEST_F(MemberTest, ASlotWhileTheCrowdRunsTakesTheRunSpeedAsTarget) {
    Track({100.0f});
    SplineCharacter& m = Member();
    LeaderAt(0, 40.0f);
    // The difference from the test above: a moving leader makes the new slot a running one.
    lead->SetSpeed(3.0f);
    m.SetSpot(Spot(1.5f, 0.0f, 1));
    EXPECT_FLOAT_EQ(m.targetSpeed, 3.0f);
}

TEST_F(MemberTest, RemoveLetsGoSpinsShrinksAndDestroysTheMemberLater) {
    Track({100.0f});
    SplineCharacter& m = Member();
    Own(m).SetEnabled(true);
    // m dangles once the object is destroyed, so the end of the test asks this reference, which
    // turns false, instead of m.
    engine::Ref<engine::GameObject> object(&m.GetGameObject());
    int raised = 0;
    bool followerOnWhenRaised = false;
    m.OnRemove.Subscribe([&](SplineCharacter& who) {
        ++raised;
        EXPECT_EQ(&who, &m);
        // Recorded inside the event to pin the order: listeners run while the follower is still
        // on, and it is switched off afterwards.
        followerOnWhenRaised = who.splineController->Enabled();
    });
    m.Remove();
    m.Remove();
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(followerOnWhenRaised);
    EXPECT_FALSE(Own(m).Enabled());
    EXPECT_TRUE(m.IsRemoved());
    EXPECT_EQ(m.GetDeparture(), SplineCharacter::Departure::Removed);
    EXPECT_EQ(m.GetAnimator()->Trigger(engine::Animator::kSpin).setCount, 1);
    // Speed changes no longer move it.
    m.SetSpeed(3.0f);
    Frames(60);
    EXPECT_FLOAT_EQ(m.CurrentSpeed(), 0.0f);
    Frames(70);  // the shrink began at 2 s
    ASSERT_TRUE(object);
    // After 130 frames the shrink is past its middle, yet the object still exists.
    EXPECT_LT(m.GetTransform().LocalScale().x, 0.5f);
    Frames(3);  // 2.2 s have passed
    EXPECT_FALSE(object);
}

TEST_F(MemberTest, CollectLetsGoAndTheMemberRunsOn) {
    Track({100.0f});
    SplineCharacter& m = Member();
    Own(m).SetEnabled(true);
    m.SetSpeed(3.0f);
    Frames(30);
    int raised = 0;
    engine::EventId id = m.OnRemove.Subscribe([&](SplineCharacter&) { ++raised; });
    m.Collect();
    m.OnRemove.Unsubscribe(id);
    m.Collect();  // nobody listens any more: nothing changes
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(m.GetDeparture(), SplineCharacter::Departure::Collected);
    // Unlike Remove, Collect leaves the member moving, so z must keep growing and the target speed
    // must stay at 3.
    const float z = ZOf(m);
    Frames(30);
    EXPECT_GT(ZOf(m), z + 1.0f);
    EXPECT_FLOAT_EQ(m.targetSpeed, 3.0f);
}

}  // namespace
}  // namespace gameplay_test
