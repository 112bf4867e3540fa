// Spline followers: movement along a chain with each end behaviour, the pose they write, the
// sideways offset, elapsed time applied in mid-frame, the explicit move to the next spline, and
// the missing-spline error.
#include "platform/splines/spline_follower.h"

#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "platform/runtime/runtime.h"
#include "spline_fixture.h"

using engine::SplineEndBehaviour;
using engine::SplineFollower;
using spline_test::MakeSpline;
using spline_test::Near;

namespace {

// Three straight splines of length 10 that make a track: A along +z, B along +x, C along -z.
class FollowerTrack : public testing::Test {
protected:
    // The chain ends at C, which gets no next spline. The splines already exist here, because
    // member initialisers run before the constructor body.
    FollowerTrack() {
        a.SetNextSpline(&b);
        b.SetNextSpline(&c);
    }
    // Reads no member, so it can run inside the initialiser of `rt`, before the rest of the
    // fixture is constructed.
    static engine::RuntimeOptions Options() {
        engine::RuntimeOptions o;
        o.inMemoryPreferences = true;
        return o;
    }
    // The spline goes in before the position, because positions clamp to the length of the current
    // spline. The follower is not placed yet: its transform changes only with a frame or an
    // ApplyElapsed call.
    SplineFollower& MakeFollower(engine::Spline& spline, float position, float speed,
                                 SplineEndBehaviour end = SplineEndBehaviour::NextSpline) {
        auto& f = rt.GetWorld().CreateObject("walker").AddComponent<SplineFollower>();
        f.SetSpline(spline);
        f.SetPosition(position);
        f.SetSpeed(speed);
        f.SetEndBehaviour(end);
        return f;
    }
    // Sixty frames make one second of game time, so a follower at speed 6 covers 6 units in
    // Frames(60).
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Step(1.0 / 60.0);
    }

    // Must stay the first member: the splines below are created in its world, and members are
    // initialised in order of declaration.
    engine::Runtime rt{Options()};
    // Each spline starts at the point where the one before it ends, so a place past the end of A
    // continues on B without a jump.
    engine::Spline& a = MakeSpline(rt.GetWorld(), {{0, 0, 0}, {0, 0, 10}}, "A");
    engine::Spline& b = MakeSpline(rt.GetWorld(), {{0, 0, 10}, {10, 0, 10}}, "B");
    engine::Spline& c = MakeSpline(rt.GetWorld(), {{10, 0, 10}, {10, 0, 0}}, "C");
};

// One call of Advance: where the follower starts, how far it goes (negative is backwards) and
// where it must end up. The letters double as the object names of the splines.
struct EndCase {
    const char* label;
    SplineEndBehaviour end;
    char start;  // 'A', 'B' or 'C'
    float position;
    float distance;
    char expectedSpline;
    float expectedPosition;
};

// Adds WithParamInterface instead of deriving from TestWithParam, which would bring in a second
// testing::Test base beside the one of FollowerTrack.
class FollowerEnds : public FollowerTrack, public testing::WithParamInterface<EndCase> {
protected:
    engine::Spline& ByName(char name) { return name == 'A' ? a : name == 'B' ? b : c; }
};

}  // namespace

// Calls Advance directly with speed 0 and runs no frame, so the distance of the case is the only
// movement.
TEST_P(FollowerEnds, AdvancesWithTheEndBehaviour) {
    const EndCase& k = GetParam();
    SplineFollower& f = MakeFollower(ByName(k.start), k.position, 0.0f, k.end);
    f.Advance(k.distance);
    ASSERT_NE(f.CurrentSpline(), nullptr);
    EXPECT_EQ(f.CurrentSpline()->GetGameObject().Name(), std::string(1, k.expectedSpline));
    EXPECT_NEAR(f.Position(), k.expectedPosition, 1e-4f);
}

// Worked cases: looping from 8 by 25 gives 33, less three lengths of 10 is 3; looping from 2 by -5
// gives -3, plus 10 is 7. Going on from 8 on A by 15 gives 23, less A and B is 3 on C. From 8 on B
// by 25, 23 are left on C, which clamp to its end at 10. Backwards from 2 on B stops at 0 and does
// not return to A, since links lead forward only.
INSTANTIATE_TEST_SUITE_P(
    Behaviours, FollowerEnds,
    testing::Values(
        EndCase{"within_the_spline", SplineEndBehaviour::NextSpline, 'A', 2, 5, 'A', 7},
        EndCase{"stop_at_the_end", SplineEndBehaviour::Stop, 'A', 8, 5, 'A', 10},
        EndCase{"stop_at_the_start_backwards", SplineEndBehaviour::Stop, 'A', 2, -5, 'A', 0},
        EndCase{"loop_wraps", SplineEndBehaviour::Loop, 'A', 8, 5, 'A', 3},
        EndCase{"loop_wraps_several_times", SplineEndBehaviour::Loop, 'A', 8, 25, 'A', 3},
        EndCase{"loop_wraps_backwards", SplineEndBehaviour::Loop, 'A', 2, -5, 'A', 7},
        EndCase{"next_carries_the_rest", SplineEndBehaviour::NextSpline, 'A', 8, 5, 'B', 3},
        EndCase{"next_over_two_splines", SplineEndBehaviour::NextSpline, 'A', 8, 15, 'C', 3},
        EndCase{"next_stops_at_the_last_end", SplineEndBehaviour::NextSpline, 'B', 8, 25, 'C', 10},
        EndCase{"next_backwards_stops_at_the_start", SplineEndBehaviour::NextSpline, 'B', 2, -5,
                'B', 0}),
    [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.label); });

TEST_F(FollowerTrack, EveryFrameAnEnabledFollowerMovesAndWritesItsPoseOntoTheNextSpline) {
    SplineFollower& f = MakeFollower(a, 0.0f, 6.0f);
    Frames(60);
    EXPECT_EQ(f.CurrentSpline(), &a);
    EXPECT_NEAR(f.Position(), 6.0f, 1e-3f);
    // A reference, so the checks after the second batch of frames read the new pose through it.
    const engine::Transform& t = f.GetTransform();
    EXPECT_TRUE(Near(t.Position(), {0, 0, 6}, 1e-3f));
    EXPECT_TRUE(Near(t.Forward(), {0, 0, 1}));

    Frames(60);  // 12 units: 2 onto B, which heads along +x
    EXPECT_EQ(f.CurrentSpline(), &b);
    // The tolerance is wider than after the first second, since rounding adds up over 120 small
    // steps.
    EXPECT_NEAR(f.Position(), 2.0f, 2e-3f);
    EXPECT_TRUE(Near(t.Position(), {2, 0, 10}, 2e-3f));
    EXPECT_TRUE(Near(t.Forward(), {1, 0, 0}));
    EXPECT_TRUE(Near(t.Up(), {0, 1, 0}));

    // Disabled, it stays where it is.
    f.SetEnabled(false);
    // Half a second at speed 6 would have added 3 units, so a follower that still moved would be
    // at 5.
    Frames(30);
    EXPECT_NEAR(f.Position(), 2.0f, 2e-3f);
}

TEST_F(FollowerTrack, APositiveOffsetIsToTheRightOfTheDirectionOfTravel) {
    SplineFollower& onA = MakeFollower(a, 4.0f, 0.0f);
    onA.SetOffset(1.5f);
    SplineFollower& onB = MakeFollower(b, 4.0f, 0.0f);
    onB.SetOffset(1.5f);
    SplineFollower& left = MakeFollower(c, 4.0f, 0.0f);
    left.SetOffset(-1.5f);
    // All speeds are 0, so this frame only writes the poses. The left follower is at (10, 0, 6), 4
    // along C, and its offset of -1.5 takes it to x = 11.5.
    Frames(1);
    EXPECT_TRUE(Near(onA.GetTransform().Position(), {1.5f, 0, 4}));    // heading +z: right is +x
    EXPECT_TRUE(Near(onB.GetTransform().Position(), {4, 0, 8.5f}));    // heading +x: right is -z
    EXPECT_TRUE(Near(left.GetTransform().Position(), {11.5f, 0, 6}));  // heading -z: left is +x
}

TEST_F(FollowerTrack, ApplyElapsedMovesAndPlacesAtOnceEvenWhenDisabled) {
    SplineFollower& f = MakeFollower(a, 9.0f, 4.0f);
    f.SetEnabled(false);
    f.SetOffset(1.0f);
    // 9 + 4 * 0.5 = 11, which is 1 on B, at (1, 0, 10). The offset of 1 to the right of +x lowers
    // z to 9.
    f.ApplyElapsed(0.5f);
    EXPECT_EQ(f.CurrentSpline(), &b);
    EXPECT_NEAR(f.Position(), 1.0f, 1e-4f);
    EXPECT_TRUE(Near(f.GetTransform().Position(), {1, 0, 9}));
    EXPECT_TRUE(Near(f.GetTransform().Forward(), {1, 0, 0}));

    // Setters alone write nothing; zero elapsed time writes the pose of the current state.
    f.SetPosition(5.0f);
    EXPECT_TRUE(Near(f.GetTransform().Position(), {1, 0, 9}));
    f.ApplyElapsed(0.0f);
    EXPECT_TRUE(Near(f.GetTransform().Position(), {5, 0, 9}));
}

TEST_F(FollowerTrack, MovingToTheNextSplineKeepsThePlaceAlongTheTrack) {
    SplineFollower& f = MakeFollower(a, 9.0f, 0.0f);
    // A place beyond the end of A, as a glide computes it: 12 on A is 2 on B.
    float p = 12.0f;
    // Read before the move, because afterwards CurrentSpline() is B and the length of A is no
    // longer at hand through the follower.
    float oldLength = f.CurrentSpline()->Length();
    ASSERT_TRUE(f.MoveToNextSpline());
    EXPECT_EQ(f.CurrentSpline(), &b);
    EXPECT_EQ(f.Position(), 0.0f);  // 9 - 10, clamped into B
    // The move has clamped the position to 0, so the place computed beforehand is set again, now
    // measured from the start of B: 12 - 10 = 2.
    f.SetPosition(p - oldLength);
    EXPECT_NEAR(f.Position(), 2.0f, 1e-4f);

    // Positions beyond the spline clamp; there is nothing after C.
    SplineFollower& last = MakeFollower(c, 7.0f, 0.0f);
    last.SetPosition(14.0f);
    EXPECT_NEAR(last.Position(), 10.0f, 1e-4f);
    // A failed move returns false and leaves both the spline and the position as they were.
    EXPECT_FALSE(last.MoveToNextSpline());
    EXPECT_EQ(last.CurrentSpline(), &c);
    EXPECT_NEAR(last.Position(), 10.0f, 1e-4f);
}

TEST_F(FollowerTrack, ADestroyedNextSplineEndsTheTrack) {
    SplineFollower& f = MakeFollower(a, 8.0f, 0.0f);
    rt.GetWorld().Destroy(b.GetGameObject());
    // Carries out the destruction without running a frame. From here on `b` refers to a component
    // of a destroyed object and must not be used.
    rt.GetWorld().FlushDestroyed();
    // With B in place, 8 + 5 would end at 3 on B. Without it the default NextSpline behaviour
    // stops at the end of A.
    f.Advance(5.0f);
    EXPECT_EQ(f.CurrentSpline(), &a);
    EXPECT_NEAR(f.Position(), 10.0f, 1e-4f);
    EXPECT_FALSE(f.MoveToNextSpline());
}

TEST_F(FollowerTrack, AChainOfEmptySplinesThatLoopsBackDoesNotHoldTheFrame) {
    engine::Spline& dot = MakeSpline(rt.GetWorld(), {{3, 0, 3}}, "dot");
    // One point gives length 0, so going on to the next spline uses up none of the distance. A
    // loop that ran until the 5 units were spent would never return here.
    dot.SetNextSpline(&dot);
    SplineFollower& f = MakeFollower(dot, 0.0f, 1.0f);
    f.Advance(5.0f);
    EXPECT_EQ(f.CurrentSpline(), &dot);
    EXPECT_EQ(f.Position(), 0.0f);
}

TEST_F(FollowerTrack, AFollowerWithoutASplineReportsItOnceAndStaysPut) {
    engine::LogCapture log;
    engine::GameObject& lost = rt.GetWorld().CreateObject("Stray");
    lost.GetTransform().SetLocalPosition({1, 2, 3});
    auto& f = lost.AddComponent<SplineFollower>();
    f.SetSpeed(5.0f);
    // Five frames and the ApplyElapsed call below are six chances to report the missing spline,
    // yet exactly one error may be logged.
    Frames(5);
    f.ApplyElapsed(1.0f);
    std::vector<std::string> errors = log.Messages(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\"Stray\""), std::string::npos) << errors[0];
    // Compared exactly: without a spline no pose is written, so the position must be the very one
    // set above.
    EXPECT_EQ(lost.GetTransform().Position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(f.CurrentSpline(), nullptr);
}
