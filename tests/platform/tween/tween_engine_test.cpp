// Tweens under the runtime's frame loop: values over time, delays, loops, completion, kill,
// clocks, jumps, targets that go away and handles that outlive their tweens.
#include "platform/tween/tween_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "platform/log/log.h"
#include "platform/runtime/engine.h"
#include "platform/runtime/runtime.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace tween_engine_test {

using engine::Ease;
using engine::LoopType;
using engine::TimeMode;
using engine::Tween;

// All frame counts below follow from this step: 0.5 s is 30 frames, 0.2 s is 12.
constexpr double kStep = 1.0 / 60.0;

engine::RuntimeOptions InMemory() {
    engine::RuntimeOptions o;
    o.inMemoryPreferences = true;
    return o;
}

class Tweening : public ::testing::Test {
protected:
    // Runs `n` frames of 1/60 s.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Step(kStep);
    }
    engine::Transform& T() { return object.GetTransform(); }

    // The order of these members matters. The log capture is built before the runtime and
    // destroyed after it, so it covers the runtime's whole life; the two references below point
    // into rt and need it to exist first.
    engine::LogCapture log;
    engine::Runtime rt{InMemory()};
    engine::TweenEngine& tweens = rt.Tweens();
    engine::GameObject& object = rt.GetWorld().CreateObject("target");
};

TEST_F(Tweening, ATweenMovesFromTheTargetsValueToTheEndWithTheDefaultEase) {
    T().SetLocalPosition({2.0f, 0.0f, 0.0f});
    Tween t = tweens.LocalMove(T(), {4.0f, 0.0f, 0.0f}, 0.5f);
    EXPECT_EQ(T().LocalPosition().x, 2.0f) << "making a tween touches nothing";
    Frames(15);  // half-way: OutQuad gives 0.75 of the way
    EXPECT_NEAR(T().LocalPosition().x, 3.5f, 1e-4f);
    EXPECT_TRUE(t.IsActive());
    EXPECT_TRUE(t.IsPlaying());
    Frames(15);
    // Compared exactly: the last frame must leave the end value itself. Finishing also makes the
    // handle inactive and takes the tween out of the engine's count.
    EXPECT_EQ(T().LocalPosition().x, 4.0f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(Tweening, ADelayedTweenStartsFromTheValueTheTargetHasWhenTheDelayEnds) {
    T().SetLocalScale(glm::vec3(1.0f));
    // The delay and the tween take 30 frames each, so the tween plays from frame 30 to frame 60.
    Tween t = tweens.Scale(T(), 3.0f, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f);
    Frames(15);
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying()) << "still waiting for its delay";
    T().SetLocalScale(glm::vec3(2.0f));  // changed while the tween waits
    Frames(15);                          // the delay is over: the tween starts from 2
    EXPECT_NEAR(T().LocalScale().x, 2.0f, 1e-4f);
    EXPECT_TRUE(t.IsPlaying());
    Frames(15);
    // Half-way from 2 to 3. Had the start been taken when the tween was made, with scale 1, this
    // would be 2.
    EXPECT_NEAR(T().LocalScale().x, 2.5f, 1e-4f);
    Frames(15);
    EXPECT_EQ(T().LocalScale(), glm::vec3(3.0f));
}

TEST_F(Tweening, AGivenStartValueReplacesTheTargetsValue) {
    T().SetLocalPosition({9.0f, 9.0f, 9.0f});
    tweens.LocalMove(T(), {1.0f, 0.0f, 0.0f}, 1.0f)
        .SetEase(Ease::Linear)
        .From(glm::vec3(-1.0f, 0.0f, 0.0f));
    Frames(30);
    // Half-way from -1 to 1 is 0. The y value is 0 from the first write on, since the given start
    // replaces the whole vector and not just the axis that moves.
    EXPECT_NEAR(T().LocalPosition().x, 0.0f, 1e-4f);
    EXPECT_NEAR(T().LocalPosition().y, 0.0f, 1e-4f);
}

TEST_F(Tweening, AStartValueOfTheWrongKindIsLoggedAndIgnored) {
    T().SetLocalPosition({2.0f, 0.0f, 0.0f});
    // A single number cannot start a vector tween. The tween keeps its own start of 2, so half-way
    // to 4 it stands at 3.
    tweens.LocalMove(T(), {4.0f, 0.0f, 0.0f}, 1.0f).SetEase(Ease::Linear).From(7.0f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "was given a number as its start value"));
    Frames(30);
    EXPECT_NEAR(T().LocalPosition().x, 3.0f, 1e-4f);
}

// The label pop of the finish collector: scale 1 -> 1.5 over 0.2 s, played twice as a yoyo.
TEST_F(Tweening, AYoyoOfTwoPlaysReturnsToItsStartAndCompletesOnceAfterBothPlays) {
    int completions = 0;
    double completedAt = -1.0;
    long completedFrame = -1;
    // Each play takes 12 frames, so the callback is due once, in frame 24, and not at the turning
    // point in frame 12.
    Tween pop = tweens.Scale(T(), 1.5f, 0.2f).SetLoops(2, LoopType::Yoyo).OnComplete([&] {
        ++completions;
        completedAt = rt.Time().Time();
        completedFrame = rt.Time().FrameCount();
    });
    Frames(12);
    EXPECT_NEAR(T().LocalScale().x, 1.5f, 1e-4f) << "the end of the first play";
    // Frame 18 is half-way back through the second play, so the scale must lie strictly between
    // the two ends.
    Frames(6);
    EXPECT_GT(T().LocalScale().x, 1.0f);
    EXPECT_LT(T().LocalScale().x, 1.5f);
    // Frame 23, the last one before the end.
    Frames(5);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(pop.IsActive());
    Frames(1);  // frame 24: 0.4 s
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(completedFrame, 24);
    EXPECT_NEAR(completedAt, 0.4, 1e-5);
    EXPECT_EQ(T().LocalScale(), glm::vec3(1.0f));
    EXPECT_FALSE(pop.IsActive());
    Frames(30);
    EXPECT_EQ(completions, 1);
}

TEST_F(Tweening, RestartLoopsBeginEachPlayFromTheStartAndEndlessLoopsNeverComplete) {
    bool completed = false;
    Tween t = tweens.LocalMove(T(), {1.0f, 0.0f, 0.0f}, 0.5f)
                  .SetEase(Ease::Linear)
                  .SetLoops(-1)
                  .OnComplete([&] { completed = true; });
    // Half of the second play has passed, so x is 0.5 again; a tween that had stopped after one
    // play would stand at 1.
    Frames(45);  // 1.5 plays
    EXPECT_NEAR(T().LocalPosition().x, 0.5f, 1e-4f);
    // Another 20 full plays without completing.
    Frames(600);
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(completed);
}

struct EndCase {
    const char* name;
    int loops;
    LoopType type;
    float expected;  // the x scale after Complete(); the tween runs from 1 to 2
};

// Tweening already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class CompleteEndState : public Tweening, public ::testing::WithParamInterface<EndCase> {};

TEST_P(CompleteEndState, CompleteJumpsToTheStateAfterTheLastPlayAndCallsTheCallbackOnce) {
    const EndCase& c = GetParam();
    int completions = 0;
    Tween t = tweens.Scale(T(), 2.0f, 0.2f)
                  .SetEase(Ease::Linear)
                  .SetLoops(c.loops, c.type)
                  .OnComplete([&] { ++completions; });
    // Frame 3 of 12, so the end state asserted below can come only from the call to Complete.
    Frames(3);  // part-way through the first play
    t.Complete();
    EXPECT_EQ(T().LocalScale().x, c.expected);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.IsActive());
    // The handle is dead by now. Completing or killing through it again must neither move the
    // target nor call the callback a second time.
    t.Complete();
    t.Kill(true);
    Frames(30);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(T().LocalScale().x, c.expected);
}

// An even number of yoyo plays ends back at the start, 1; an odd number ends at 2, as restart
// loops do. An endless tween has no last play, so Complete takes it to the end of a forward play,
// 2.
INSTANTIATE_TEST_SUITE_P(Plays, CompleteEndState,
                         ::testing::Values(EndCase{"single", 1, LoopType::Restart, 2.0f},
                                           EndCase{"yoyo_two", 2, LoopType::Yoyo, 1.0f},
                                           EndCase{"yoyo_three", 3, LoopType::Yoyo, 2.0f},
                                           EndCase{"restart_two", 2, LoopType::Restart, 2.0f},
                                           EndCase{"endless_yoyo", -1, LoopType::Yoyo, 2.0f}),
                         [](const ::testing::TestParamInfo<EndCase>& info) {
                             // The text becomes part of the test's name, so it must be unique in
                             // the suite and hold nothing but letters, digits and underscores.
                             return info.param.name;
                         });

TEST_F(Tweening, CompleteBeforeTheTweenStartedTakesTheStartValueThere) {
    T().SetLocalScale(glm::vec3(1.0f));
    int completions = 0;
    Tween pop =
        tweens.Scale(T(), 1.5f, 0.2f).SetLoops(2, LoopType::Yoyo).SetDelay(1.0f).OnComplete([&] {
            ++completions;
        });
    // No frame has run, so the tween has not read its start value yet. Complete has to read it
    // first, because the end state of a yoyo of two is that very value.
    pop.Complete();
    EXPECT_EQ(T().LocalScale(), glm::vec3(1.0f));
    EXPECT_EQ(completions, 1);
}

TEST_F(Tweening, KillWithoutCompleteLeavesTheValueAndCallsNothing) {
    int completions = 0;
    Tween t = tweens.LocalMove(T(), {6.0f, 0.0f, 0.0f}, 1.0f).SetEase(Ease::Linear).OnComplete([&] {
        ++completions;
    });
    Frames(30);
    t.Kill();
    // Frame 30 of 60, so half of 6. The value is kept to show that the later frames do not change
    // it at all.
    const float left = T().LocalPosition().x;
    EXPECT_NEAR(left, 3.0f, 1e-4f);
    EXPECT_FALSE(t.IsActive());
    Frames(60);
    EXPECT_EQ(T().LocalPosition().x, left);
    EXPECT_EQ(completions, 0);
}

TEST_F(Tweening, KillWithCompleteJumpsToTheEndAndCalls) {
    int completions = 0;
    Tween t = tweens.LocalMove(T(), {6.0f, 0.0f, 0.0f}, 1.0f).OnComplete([&] { ++completions; });
    Frames(10);
    // Only 10 of 60 frames have run, so both the end value and the callback come from Kill(true),
    // which acts like Complete here.
    t.Kill(true);
    EXPECT_EQ(T().LocalPosition().x, 6.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(Tweening, PausedTweensKeepTheirValueAndTime) {
    Tween t = tweens.LocalMove(T(), {1.0f, 0.0f, 0.0f}, 1.0f).SetEase(Ease::Linear);
    Frames(30);
    t.Pause();
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    // These 60 frames must not count. After Play the tween goes on from frame 30, and 15 more
    // frames make 45 of 60, or 0.75.
    Frames(60);
    EXPECT_NEAR(T().LocalPosition().x, 0.5f, 1e-4f);
    t.Play();
    Frames(15);
    EXPECT_NEAR(T().LocalPosition().x, 0.75f, 1e-4f);
}

// The level-completed instruction fades on game time, the reveal delay on real time.
TEST_F(Tweening, WithTheTimeScaleAtZeroOnlyRealTimeTweensAdvance) {
    auto& scaledGroup = object.AddComponent<engine::CanvasGroup>();
    auto& realGroup = rt.GetWorld().CreateObject("real").AddComponent<engine::CanvasGroup>();
    scaledGroup.SetAlpha(0.0f);
    realGroup.SetAlpha(0.0f);
    int scaledDone = 0, realDone = 0;
    tweens.Fade(scaledGroup, 1.0f, 0.4f).OnComplete([&] { ++scaledDone; });
    tweens.Fade(realGroup, 1.0f, 0.4f).SetTimeMode(TimeMode::Real).OnComplete([&] { ++realDone; });
    // Steps still pass 1/60 s of real time, but game time stands still. The real-time fade needs
    // 24 frames and is over within the 30 below.
    rt.Time().SetTimeScale(0.0f);
    Frames(30);
    EXPECT_EQ(realGroup.Alpha(), 1.0f);
    EXPECT_EQ(realDone, 1);
    EXPECT_EQ(scaledGroup.Alpha(), 0.0f);
    EXPECT_EQ(scaledDone, 0);
    rt.Time().SetTimeScale(1.0f);
    // Exactly the 24 frames of the fade: time spent at scale zero earned it no progress.
    Frames(24);
    EXPECT_EQ(scaledGroup.Alpha(), 1.0f);
    EXPECT_EQ(scaledDone, 1);
}

TEST_F(Tweening, GraphicFadesChangeOnlyTheAlphaAndStayWithinZeroAndOne) {
    auto& image = object.AddComponent<engine::Image>();
    auto& text = rt.GetWorld().CreateObject("label").AddComponent<engine::Text>();
    image.SetColor({0.2f, 0.4f, 0.6f, 1.0f});
    text.SetColor({0.9f, 0.8f, 0.7f, 0.0f});
    tweens.Fade(image, 0.0f, 0.5f).SetEase(Ease::Linear);
    // OutBack overshoots past 1; the alpha does not.
    tweens.Fade(text, 1.0f, 0.5f).SetEase(Ease::OutBack);
    Frames(15);
    EXPECT_NEAR(image.Alpha(), 0.5f, 1e-4f);
    // Compared exactly, as a fade must write back the other three channels unchanged.
    EXPECT_EQ(glm::vec3(image.Color()), glm::vec3(0.2f, 0.4f, 0.6f));
    // At half-way OutBack stands at about 1.0877, and the alpha is cut to exactly 1.
    EXPECT_EQ(text.Alpha(), 1.0f);
    EXPECT_EQ(glm::vec3(text.Color()), glm::vec3(0.9f, 0.8f, 0.7f));
    Frames(15);
    EXPECT_EQ(image.Alpha(), 0.0f);
}

// A material colour's alpha, faded through a getter and a setter bound to its owner.
TEST_F(Tweening, GetterSetterTweensReachTheirValueThroughTheSetter) {
    // The tweens hold references to these locals. Both end within the 39 frames run below, before
    // the locals go out of scope.
    glm::vec4 colour{1.0f, 0.5f, 0.25f, 1.0f};
    glm::vec3 offset{0.0f, 5.0f, -10.0f};
    tweens.To(
        object, [&] { return colour.a; }, [&](float a) { colour.a = a; }, 0.0f, 0.5f);
    tweens.To(
        object, [&] { return offset; }, [&](const glm::vec3& v) { offset = v; },
        glm::vec3(-2.0f, 5.0f, -10.0f), 0.3f);
    // Half of the offset's 18 frames and 9 of the alpha's 30, so both are under way.
    Frames(9);
    EXPECT_GT(colour.a, 0.0f);
    EXPECT_LT(colour.a, 1.0f);
    EXPECT_LT(offset.x, 0.0f);
    Frames(30);
    EXPECT_EQ(colour, glm::vec4(1.0f, 0.5f, 0.25f, 0.0f));
    EXPECT_EQ(offset, glm::vec3(-2.0f, 5.0f, -10.0f));
}

TEST_F(Tweening, RotationTweensTurnAlongTheShortestArc) {
    const glm::quat end = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    T().SetLocalRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
    // Lasts 27 frames and turns back to no rotation, starting from the 30 degrees about x set
    // above.
    tweens.LocalRotate(T(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), 0.45f).SetEase(Ease::InSine);
    engine::GameObject& other = rt.GetWorld().CreateObject("other");
    // The child is used to test Rotate, which works on the world rotation; its parent is not
    // turned.
    engine::GameObject& child = other.CreateChild("child");
    tweens.Rotate(child.GetTransform(), end, 0.3f).SetEase(Ease::Linear);
    Frames(9);  // half of the child's tween: 45 degrees of world rotation about y
    // The expected value runs the other way round: from no rotation towards the start by 1 - e
    // equals from the start to no rotation by e. At 9 of 27 frames e is 1 - cos(30 degrees), about
    // 0.134, which leaves about 26 of the 30 degrees.
    const glm::quat halfLocal =
        glm::slerp(glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                   glm::angleAxis(glm::radians(30.0f), glm::vec3(1.0f, 0.0f, 0.0f)),
                   1.0f - engine::Evaluate(Ease::InSine, 9.0f / 27.0f));
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1 and not the components.
    EXPECT_NEAR(std::abs(glm::dot(T().LocalRotation(), halfLocal)), 1.0f, 1e-5f);
    glm::quat half = glm::angleAxis(glm::radians(45.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_NEAR(std::abs(glm::dot(child.GetTransform().Rotation(), half)), 1.0f, 1e-4f);
    Frames(30);
    EXPECT_EQ(T().LocalRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(std::abs(glm::dot(child.GetTransform().Rotation(), end)), 1.0f, 1e-5f);
}

struct JumpCase {
    const char* name;
    int jumps;
    int frames;  // of a 0.5 s (30-frame) linear jump
    float lift;  // height above the straight line there, for a jump height of 6.5
};

class Jump : public Tweening, public ::testing::WithParamInterface<JumpCase> {};

// The member's model hop: local position to the origin, height 6.5, linear.
TEST_P(Jump, TheArcRisesTheJumpHeightHalfWayThroughEachJump) {
    const JumpCase& c = GetParam();
    T().SetLocalPosition({2.0f, 0.0f, -4.0f});
    tweens.LocalJump(T(), glm::vec3(0.0f), 6.5f, c.jumps, 0.5f).SetEase(Ease::Linear);
    Frames(c.frames);
    // The share of the whole path covered. Start and end both have y = 0, so the measured height
    // is the lift of the arc alone.
    const float f = static_cast<float>(c.frames) / 30.0f;
    EXPECT_NEAR(T().LocalPosition().x, 2.0f * (1.0f - f), 1e-4f);
    EXPECT_NEAR(T().LocalPosition().z, -4.0f * (1.0f - f), 1e-4f);
    EXPECT_NEAR(T().LocalPosition().y, c.lift, 1e-3f);
    Frames(30);
    EXPECT_EQ(T().LocalPosition(), glm::vec3(0.0f));
}

// With u as the progress within one jump, the lift is 6.5 * 4 * u * (1 - u). Frame 6 of 30 is a
// fifth of the way: one jump has u = 0.2 and a lift of 4.16, two jumps have u = 0.4 and 6.24. At
// frame 15 two jumps are just landing between them, at 0.
INSTANTIATE_TEST_SUITE_P(Arcs, Jump,
                         ::testing::Values(JumpCase{"one_half", 1, 15, 6.5f},
                                           JumpCase{"one_quarter", 1, 6, 6.5f * 4 * 0.2f * 0.8f},
                                           JumpCase{"two_half", 2, 15, 0.0f},
                                           JumpCase{"two_quarter", 2, 6, 6.5f * 4 * 0.4f * 0.6f}),
                         [](const ::testing::TestParamInfo<JumpCase>& info) {
                             return info.param.name;
                         });

TEST_F(Tweening, ASnappingJumpPassesOnlyWholeUnits) {
    T().SetLocalPosition({3.0f, 0.0f, 0.0f});
    // The last argument turns snapping on. Neither the height of 2.3 nor the x positions on the
    // way are whole numbers, so without it the check below would fail in most frames.
    tweens.LocalJump(T(), glm::vec3(0.0f), 2.3f, 1, 0.5f, true).SetEase(Ease::Linear);
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        const glm::vec3 p = T().LocalPosition();
        EXPECT_EQ(p, glm::round(p)) << "frame " << i + 1;
    }
    EXPECT_EQ(T().LocalPosition(), glm::vec3(0.0f));
}

TEST_F(Tweening, ATweenWhoseTargetIsDestroyedStopsSilently) {
    int completions = 0;
    engine::GameObject& doomed = rt.GetWorld().CreateObject("doomed");
    auto& group = object.AddComponent<engine::CanvasGroup>();
    Tween move = tweens.LocalMove(doomed.GetTransform(), {5.0f, 0.0f, 0.0f}, 0.5f).OnComplete([&] {
        ++completions;
    });
    Tween fade = tweens.Fade(group, 0.0f, 0.5f).OnComplete([&] { ++completions; });
    Frames(10);
    // Destroy takes effect at the end of a frame, so the target and its tween are still present
    // until the next step.
    engine::Destroy(doomed);
    // Only the component goes here and its object stays. A fade is tied to the component it writes
    // to, so it must stop as well.
    engine::Destroy(group);
    EXPECT_TRUE(move.IsActive()) << "present until the end of the frame";
    Frames(1);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(fade.IsActive());
    // Asking for completion afterwards must not bring the callbacks back or write to the destroyed
    // targets.
    move.Complete();
    fade.Kill(true);
    Frames(60);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
    EXPECT_TRUE(log.Messages(engine::LogLevel::Error).empty());
}

// The removed member: scale to 0 after 2 s, then its object is destroyed.
TEST_F(Tweening, ACompletionCallbackMayDestroyTheTarget) {
    // The reference turns false once the object is destroyed, which lets the test check the
    // object's life without touching a dead one.
    engine::Ref<engine::GameObject> member(&rt.GetWorld().CreateObject("member"));
    int completions = 0;
    tweens.Scale(member->GetTransform(), 0.0f, 0.2f).SetDelay(2.0f).OnComplete([&] {
        ++completions;
        // Runs while the engine is still handling this very tween, so the engine must cope with
        // its target being destroyed at this point.
        engine::Destroy(*member);
    });
    // One frame before the 2 s delay ends at frame 120, so the scale is untouched.
    Frames(119);
    EXPECT_EQ(member->GetTransform().LocalScale(), glm::vec3(1.0f));
    // Frame 131. The tween ends at frame 132, which is 2.2 s, and the object has to last until
    // then.
    Frames(12);
    EXPECT_TRUE(member);
    Frames(1);  // 2.2 s
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(member);
    Frames(5);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(log.Messages(engine::LogLevel::Error).empty());
}

TEST_F(Tweening, ATweenMadeInACompletionCallbackStartsInTheNextTick) {
    Tween second;
    long secondMade = -1;
    tweens.LocalMove(T(), {1.0f, 0.0f, 0.0f}, 0.25f).SetEase(Ease::Linear).OnComplete([&] {
        secondMade = rt.Time().FrameCount();
        // Adds a tween while the engine is going through its tweens, so that pass must stand a
        // growing list.
        second = tweens.LocalMove(T(), {1.0f, 3.0f, 0.0f}, 0.5f).SetEase(Ease::Linear);
    });
    Frames(15);
    EXPECT_EQ(secondMade, 15);
    // The second tween has not moved in the frame that made it, so y is exactly 0.
    EXPECT_EQ(T().LocalPosition(), glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(second.IsActive());
    Frames(15);
    // 15 of its 30 frames give 1.5. Had it also advanced in frame 15, this would be 1.6.
    EXPECT_NEAR(T().LocalPosition().y, 1.5f, 1e-4f);
    Frames(15);
    EXPECT_EQ(T().LocalPosition(), glm::vec3(1.0f, 3.0f, 0.0f));
}

TEST_F(Tweening, TweensAdvanceInTheOrderTheyWereMade) {
    auto& group = object.AddComponent<engine::CanvasGroup>();
    group.SetAlpha(0.5f);
    tweens.Fade(group, 1.0f, 1.0f).SetEase(Ease::Linear);
    tweens.Fade(group, 0.0f, 1.0f).SetEase(Ease::Linear);  // made last, writes last
    // In the order of making this gives about 0.49986; the reverse order would give about 0.50014.
    // The tolerance of 1e-6 tells them apart.
    Frames(1);
    // The first moves 0.5 a sixtieth of the way to 1; the second starts from there and moves
    // a sixtieth of the way to 0, and its write is the one that stays.
    EXPECT_NEAR(group.Alpha(), (0.5f + 0.5f / 60.0f) * (59.0f / 60.0f), 1e-6f);
}

TEST_F(Tweening, AnOldHandleNeverReachesTheTweenThatReusedItsPlace) {
    Tween first = tweens.LocalMove(T(), {1.0f, 0.0f, 0.0f}, 0.1f);
    // Killing frees the tween's place for the next one, while the handle goes on existing. A
    // handle must therefore be able to tell its own tween from a later one in the same place.
    first.Kill();
    Tween second = tweens.LocalMove(T(), {0.0f, 2.0f, 0.0f}, 0.5f).SetEase(Ease::Linear);
    first.Kill();
    // If this reached the second tween, it would still be waiting at frame 15 and y would be 0 and
    // not 1.
    first.SetDelay(10.0f);
    first.Complete();
    EXPECT_FALSE(first.IsActive());
    EXPECT_TRUE(second.IsActive());
    Frames(15);
    EXPECT_NEAR(T().LocalPosition().y, 1.0f, 1e-4f);
}

TEST_F(Tweening, KillAllStopsOnlyTheTargetsTweens) {
    engine::GameObject& other = rt.GetWorld().CreateObject("other");
    int completions = 0;
    tweens.LocalMove(T(), {1.0f, 0.0f, 0.0f}, 1.0f).OnComplete([&] { ++completions; });
    tweens.Scale(T(), 2.0f, 1.0f).OnComplete([&] { ++completions; });
    Tween kept = tweens.LocalMove(other.GetTransform(), {1.0f, 0.0f, 0.0f}, 1.0f);
    // Returns how many tweens it stopped, here the move and the scale on one transform. Without a
    // second argument no callback is called.
    EXPECT_EQ(tweens.KillAll(T()), 2u);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(kept.IsActive());
    // Given the object and not its transform, it still finds the tween on that object's transform.
    // The true makes the tween jump to its end value first.
    EXPECT_EQ(tweens.KillAll(other, true), 1u);
    EXPECT_EQ(other.GetTransform().LocalPosition().x, 1.0f);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(Tweening, AFailingCallbackIsLoggedAndTheFrameGoesOn) {
    bool laterRan = false;
    // Both tweens end in frame 6. This one was made first, so its exception is thrown before the
    // other's callback has run and must not stop it.
    tweens.LocalMove(T(), {1.0f, 0.0f, 0.0f}, 0.1f).OnComplete([] {
        throw std::runtime_error("boom");
    });
    tweens.Scale(T(), 2.0f, 0.1f).OnComplete([&] { laterRan = true; });
    Frames(6);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "boom"));
    EXPECT_TRUE(laterRan);
}

TEST_F(Tweening, TheSameFramesGiveTheSameValues) {
    // Two identical targets driven by identically made tweens stay bit-for-bit equal.
    engine::GameObject& twin = rt.GetWorld().CreateObject("twin");
    for (engine::GameObject* o : {&object, &twin}) {
        tweens.LocalJump(o->GetTransform(), {1.0f, 0.0f, 3.0f}, 6.5f, 2, 0.45f);
        // Three plays of 0.2 s end at 0.6 s and the jump at 0.45 s. The 40 uneven steps below add
        // up to about 0.97 s, so looping and finishing are compared too.
        tweens.Scale(o->GetTransform(), 1.5f, 0.2f).SetLoops(3, LoopType::Yoyo);
    }
    for (int i = 0; i < 40; ++i) {
        // Steps of two lengths, so that the ends of plays do not fall neatly on frames.
        rt.Step(i % 3 == 0 ? kStep : kStep * 1.7);
        ASSERT_EQ(T().LocalPosition(), twin.GetTransform().LocalPosition());
        ASSERT_EQ(T().LocalScale(), twin.GetTransform().LocalScale());
    }
}

TEST(TweenHandle, AnEmptyHandleAndAHandleThatOutlivedItsEngineAreInactive) {
    Tween empty;
    EXPECT_FALSE(empty.IsActive());
    empty.Kill(true);
    // The setters can be chained on an empty handle too, and the callback is dropped: there is no
    // tween that could ever call it.
    empty.SetDelay(1.0f).SetEase(Ease::Linear).OnComplete([] { FAIL(); });

    Tween orphan;
    {
        engine::Runtime rt(InMemory());
        // This free function takes no runtime, so it relies on rt being alive at the time of the
        // call.
        orphan = engine::Tweens().LocalMove(rt.GetWorld().CreateObject("o").GetTransform(),
                                            glm::vec3(1.0f), 1.0f);
        EXPECT_TRUE(orphan.IsActive());
    }
    // The engine went away with its runtime at the end of the block. The handle has to know this
    // without reading the destroyed engine.
    EXPECT_FALSE(orphan.IsActive());
    orphan.Complete();
    orphan.Kill();
}

TEST(TweenHandle, SmallCallbacksAreKeptInsideTheTween) {
    engine::GameObject o("o");
    engine::Ref<engine::GameObject> ref(&o);
    int* counter = nullptr;
    // A reference and a pointer are the kind of captures a usual completion callback has; they
    // must fit without a separate allocation.
    engine::TweenCallback withRef = [ref, counter] { (void)counter; };
    EXPECT_TRUE(withRef.IsInline());
    // 200 bytes are more than the callback's inner storage holds, so this one has to be kept
    // outside it.
    struct Big {
        char bytes[200];
    };
    engine::TweenCallback big = [b = Big{}] { (void)b; };
    EXPECT_FALSE(big.IsInline());
    engine::TweenCallback moved = std::move(big);
    // Moving hands over the stored function and leaves the source empty, so two callbacks never
    // own the same one.
    EXPECT_FALSE(static_cast<bool>(big));
    EXPECT_TRUE(static_cast<bool>(moved));
}

}  // namespace tween_engine_test
