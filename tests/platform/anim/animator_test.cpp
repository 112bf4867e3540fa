// Animator: parameters and triggers, and the motions Run (bob and spin), Pulse and Pop, which
// sit on top of the target's own pose and give it back untouched.
#include "platform/anim/animator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/anim/register_anim_components.h"
#include "platform/log/log.h"
#include "platform/runtime/engine.h"
#include "platform/runtime/runtime.h"
#include "platform/serial/component_registry.h"
#include "platform/serial/scene_loader.h"
#include "platform/tween/tweens.h"
#include "support/temp_assets.h"

namespace animator_test {

using engine::Animator;
using engine::AnimatorMotion;

// One frame at 60 per second; the frame counts in these tests turn into seconds through it, so 18
// frames are 0.3 s.
constexpr double kStep = 1.0 / 60.0;
constexpr float kPi = 3.14159265f;

// Transforms keep rotations normalised, so a rotation put back may differ in the last bit.
testing::AssertionResult SameRotation(const glm::quat& a, const glm::quat& b) {
    // A quaternion and its negative describe the same rotation, hence the absolute value. A full
    // turn may well end on the negative one.
    const float d = std::abs(glm::dot(a, b));
    // The dot product is the cosine of half the angle between the two, so this limit accepts a
    // difference of about 0.16 degrees.
    if (d > 1.0f - 1e-6f) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "rotations differ: |dot| = " << d;
}

engine::RuntimeOptions InMemory() {
    engine::RuntimeOptions o;
    o.inMemoryPreferences = true;
    return o;
}

// The member carries the animator and its child Body is the target, so a test can tell movement of
// the target from movement of the owner.
class Animating : public ::testing::Test {
protected:
    Animating() {
        body.GetTransform().SetLocalPosition(kBodyPosition);
        body.GetTransform().SetLocalRotation(bodyRotation);
        body.GetTransform().SetLocalScale(kBodyScale);
        // Reads the rotation back as the transform stores it, after normalising, so that tests may
        // compare it exactly.
        bodyRotation = body.GetTransform().LocalRotation();
        animator.target = &body;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Step(kStep);
    }
    engine::Transform& Body() { return body.GetTransform(); }

    // The resting pose is shifted, tilted and unevenly scaled. A motion that replaced the pose
    // instead of building on it would be noticed.
    const glm::vec3 kBodyPosition{0.0f, 0.5f, 0.25f};
    glm::quat bodyRotation =
        glm::angleAxis(glm::radians(20.0f), glm::normalize(glm::vec3(1.0f, 0.0f, 0.5f)));
    const glm::vec3 kBodyScale{1.0f, 2.0f, 1.0f};

    // The order of these members matters: each initialiser uses the ones above it, and the log is
    // declared first so that it also captures the start of the runtime and outlives it.
    engine::LogCapture log;
    engine::Runtime rt{InMemory()};
    engine::GameObject& member = rt.GetWorld().CreateObject("member");
    engine::GameObject& body = member.CreateChild("Body");
    Animator& animator = member.AddComponent<Animator>();
};

TEST_F(Animating, ParametersAreTheSameByNameAndById) {
    // Being constexpr, this also proves that an id can be computed at compile time.
    static constexpr Animator::ParameterId kLevel = Animator::IdOf("Level");
    animator.SetFloat("Speed", 0.75f);
    EXPECT_EQ(animator.GetFloat(Animator::kSpeed), 0.75f);
    animator.SetFloat(Animator::kSpeed, 0.5f);
    EXPECT_EQ(animator.GetFloat("Speed"), 0.5f);
    animator.SetInteger(kLevel, 3);
    EXPECT_EQ(animator.GetInteger("Level"), 3);
    animator.SetBool("Grounded", true);
    EXPECT_TRUE(animator.GetBool("Grounded"));
    EXPECT_TRUE(animator.HasParameter("Grounded"));
    // Unknown parameters read as nothing and are not made by reading.
    EXPECT_EQ(animator.GetFloat("Missing"), 0.0f);
    EXPECT_EQ(animator.GetInteger("Missing"), 0);
    EXPECT_FALSE(animator.GetBool("Missing"));
    EXPECT_FALSE(animator.HasParameter("Missing"));
    // Ids depend on letter case, so a misspelt case addresses another parameter.
    EXPECT_NE(Animator::IdOf("Speed"), Animator::IdOf("speed"));
}

TEST_F(Animating, AParameterKeepsItsKindAndAUseAsAnotherKindIsAnError) {
    // The first use fixes the kind as float; the two calls after it are refused and leave the
    // value at 1.
    animator.SetFloat("Speed", 1.0f);
    animator.SetTrigger("Speed");
    animator.SetInteger("Speed", 4);
    EXPECT_EQ(animator.GetFloat("Speed"), 1.0f);
    EXPECT_EQ(animator.GetInteger("Speed"), 0);
    EXPECT_FALSE(animator.IsTriggerPending("Speed"));
    // One error for each refused set. The two reads of the wrong kind above return zero and false
    // without logging.
    EXPECT_EQ(log.Messages(engine::LogLevel::Error).size(), 2u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "is a float, not a trigger"));
}

TEST_F(Animating, ATriggerStaysPendingUntilItIsPlayedOrReset) {
    // Moves the clock off zero, so that the recorded time cannot be mistaken for an unset one.
    Frames(3);
    animator.SetTrigger("Jump");
    const double setAt = rt.Time().Time();
    Frames(10);  // motion None plays nothing
    // This is a copy of the record, so it has to be fetched again after the trigger is consumed.
    Animator::TriggerRecord jump = animator.Trigger("Jump");
    EXPECT_TRUE(jump.pending);
    EXPECT_EQ(jump.setCount, 1);
    EXPECT_EQ(jump.lastSetTime, setAt);
    EXPECT_EQ(jump.playCount, 0);

    EXPECT_TRUE(animator.ConsumeTrigger(Animator::IdOf("Jump")));
    EXPECT_FALSE(animator.ConsumeTrigger(Animator::IdOf("Jump")));
    jump = animator.Trigger("Jump");
    EXPECT_FALSE(jump.pending);
    EXPECT_EQ(jump.playCount, 1);
    // Ten frames later than lastSetTime, so the two times cannot be confused.
    EXPECT_EQ(jump.lastPlayTime, rt.Time().Time());

    animator.SetTrigger("Jump");
    animator.ResetTrigger("Jump");
    EXPECT_FALSE(animator.IsTriggerPending("Jump"));
    // Resetting clears the pending state but does not take back the count of sets.
    EXPECT_EQ(animator.Trigger("Jump").setCount, 2);
    EXPECT_FALSE(animator.ConsumeTrigger(Animator::IdOf("Never")));
}

TEST_F(Animating, EachPendingTriggerIsPlayedOnceWhateverElseWasSetOrResetAround) {
    const Animator::ParameterId a = Animator::IdOf("A"), b = Animator::IdOf("B");
    // Resetting triggers that are not pending, and setting one twice, keep the rest playable.
    animator.ResetTrigger(a);
    animator.ResetTrigger(a);
    animator.SetTrigger(a);
    // A second set while the trigger is pending does not queue a second play, as the failing
    // consume below shows.
    animator.SetTrigger(a);
    animator.SetTrigger(b);
    EXPECT_TRUE(animator.ConsumeTrigger(a));
    EXPECT_FALSE(animator.ConsumeTrigger(a));
    EXPECT_TRUE(animator.ConsumeTrigger(b));
    EXPECT_FALSE(animator.ConsumeTrigger(b));
    animator.SetTrigger(b);
    // Withdraws b before a is set again, so the reset must not swallow the trigger that follows
    // it.
    animator.ResetTrigger(b);
    animator.SetTrigger(a);
    EXPECT_FALSE(animator.ConsumeTrigger(b));
    EXPECT_TRUE(animator.ConsumeTrigger(a));
}

// The removed member's spin: one full turn around y over 0.6 s, then the pose it had.
TEST_F(Animating, RunSpinsTheTargetOneFullTurnWhenSpinFires) {
    animator.motion = AnimatorMotion::Run;
    Frames(2);
    animator.SetTrigger("Spin");
    // The frame that plays the trigger is the start of the turn, so progress is counted from the
    // frames after it.
    Frames(1);  // played in this frame's late update: the turn starts
    EXPECT_TRUE(animator.IsSpinning());
    EXPECT_FALSE(animator.IsTriggerPending(Animator::kSpin));
    EXPECT_EQ(animator.Trigger(Animator::kSpin).playCount, 1);

    Frames(18);  // 0.3 s into the turn: half of it
    // Multiplying on the right turns around the body's own y axis, which is tilted here, and not
    // around the parent's.
    const glm::quat half = bodyRotation * glm::angleAxis(kPi, glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_NEAR(std::abs(glm::dot(Body().LocalRotation(), half)), 1.0f, 1e-4f);
    EXPECT_TRUE(animator.IsSpinning());
    EXPECT_EQ(Body().LocalPosition(), kBodyPosition) << "no speed, no bob";

    // Now 36 frames, or 0.6 s, have passed since the start, which completes the turn.
    Frames(18);
    EXPECT_FALSE(animator.IsSpinning());
    EXPECT_TRUE(SameRotation(Body().LocalRotation(), bodyRotation));
    EXPECT_EQ(Body().LocalScale(), kBodyScale);
}

struct BobCase {
    const char* name;
    float speed;
    // The lift is 0.15 per unit of speed, so 0.5 gives 0.075. Speed 5 would give 0.75 but is held
    // at 0.3, the height for speed 2.
    float height;  // highest lift over a second
};

class RunBob : public Animating, public ::testing::WithParamInterface<BobCase> {};

TEST_P(RunBob, TheBobHeightFollowsTheSpeedParameterAndDisablingGivesThePoseBack) {
    const BobCase& c = GetParam();
    animator.motion = AnimatorMotion::Run;
    animator.SetFloat(Animator::kSpeed, c.speed);
    // The starting values lie outside any expected lift, so the first frame replaces the lowest
    // one.
    float highest = 0.0f, lowest = 1e9f;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        const float lift = Body().LocalPosition().y - kBodyPosition.y;
        highest = std::max(highest, lift);
        lowest = std::min(lowest, lift);
        EXPECT_EQ(Body().LocalPosition().x, kBodyPosition.x);
    }
    // Frames sample the curve and can miss its exact peak, hence the tolerance.
    EXPECT_NEAR(highest, c.height, 0.01f);
    EXPECT_GE(lowest, -1e-6f) << "the bob lifts, it never sinks";
    animator.SetEnabled(false);
    // No frame runs in between: disabling must itself take the lift off again.
    EXPECT_EQ(Body().LocalPosition(), kBodyPosition);
    EXPECT_EQ(member.GetTransform().LocalPosition(), glm::vec3(0.0f)) << "only the target moves";
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, RunBob,
    ::testing::Values(BobCase{"standing", 0.0f, 0.0f}, BobCase{"half", 0.5f, 0.075f},
                      BobCase{"full", 1.0f, 0.15f}, BobCase{"beyond_full_is_capped", 5.0f, 0.3f}),
    [](const ::testing::TestParamInfo<BobCase>& info) { return info.param.name; });

// The member's model hop runs while the model bobs: the tween's end value stands.
TEST_F(Animating, AMotionOnATweenedTargetLeavesTheTweensValueInPlace) {
    animator.motion = AnimatorMotion::Run;
    animator.SetFloat(Animator::kSpeed, 1.0f);
    // Lets the bob lift the body first, so the tweens start on a target that already carries an
    // offset.
    Frames(5);
    engine::Tweens()
        .LocalJump(Body(), glm::vec3(0.0f), 6.5f, 1, 0.45f)
        .SetEase(engine::Ease::Linear);
    engine::Tweens().LocalRotate(Body(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), 0.45f);
    animator.SetTrigger(Animator::kSpin);
    // One second outlasts both the 0.45 s tweens and the 0.6 s spin.
    Frames(60);
    animator.SetEnabled(false);
    // The result is the end of the jump and not kBodyPosition. Restoring a pose remembered from
    // before the tween would undo the tween.
    EXPECT_EQ(Body().LocalPosition(), glm::vec3(0.0f));
    EXPECT_TRUE(SameRotation(Body().LocalRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)));
}

TEST_F(Animating, PulseBreathesAroundTheScaleAndGivesItBack) {
    animator.motion = AnimatorMotion::Pulse;
    float smallest = 10.0f, largest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        // Measured relative to the resting scale, because y rests at 2: the range checked below is
        // 1.88 to 2.12 in actual scale.
        const float factor = Body().LocalScale().y / kBodyScale.y;
        smallest = std::min(smallest, factor);
        largest = std::max(largest, factor);
        // x and y must grow by the same factor, so the uneven proportions of the body are kept.
        EXPECT_NEAR(Body().LocalScale().x / kBodyScale.x, factor, 1e-5f);
    }
    EXPECT_NEAR(smallest, 0.94f, 0.002f);
    EXPECT_NEAR(largest, 1.06f, 0.002f);
    animator.SetEnabled(false);
    EXPECT_EQ(Body().LocalScale(), kBodyScale);
}

TEST_F(Animating, PopScalesInFromNothingEachTimeTheAnimatorIsEnabled) {
    animator.motion = AnimatorMotion::Pop;
    // The pop starts on enabling, so the animator is switched off first to give each round a fresh
    // start.
    animator.SetEnabled(false);
    Frames(2);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        animator.SetEnabled(true);
        // If the zero scale waited for the next update, the target could be seen at full size
        // before it pops in.
        EXPECT_EQ(Body().LocalScale(), glm::vec3(0.0f)) << "at once, before the next frame";
        Frames(9);
        EXPECT_GT(Body().LocalScale().y, 0.0f);
        Frames(9);  // 0.3 s: done
        EXPECT_EQ(Body().LocalScale(), kBodyScale);
        // The finished pop must neither overshoot later nor start again while the animator stays
        // enabled.
        Frames(10);
        EXPECT_EQ(Body().LocalScale(), kBodyScale);
        animator.SetEnabled(false);
    }
}

TEST_F(Animating, ADisabledAnimatorMovesNothingAndKeepsItsTriggersForLater) {
    animator.motion = AnimatorMotion::Run;
    animator.SetFloat(Animator::kSpeed, 1.0f);
    animator.SetEnabled(false);
    animator.SetTrigger(Animator::kSpin);
    Frames(30);
    EXPECT_EQ(Body().LocalPosition(), kBodyPosition);
    // An exact comparison works because nothing wrote the rotation and the expected value was read
    // back from the transform.
    EXPECT_EQ(Body().LocalRotation(), bodyRotation);
    EXPECT_TRUE(animator.IsTriggerPending(Animator::kSpin));
    animator.SetEnabled(true);
    // The trigger set while disabled is played in the first frame after enabling.
    Frames(1);
    EXPECT_TRUE(animator.IsSpinning());
    EXPECT_FALSE(animator.IsTriggerPending(Animator::kSpin));
}

TEST_F(Animating, WithoutATargetTheOwnObjectMovesAndAGoneTargetIsNeverReplaced) {
    engine::GameObject& solo = rt.GetWorld().CreateObject("solo");
    Animator& own = solo.AddComponent<Animator>();
    own.motion = AnimatorMotion::Pulse;
    Frames(10);
    EXPECT_NE(solo.GetTransform().LocalScale(), glm::vec3(1.0f));

    animator.motion = AnimatorMotion::Pulse;
    Frames(2);
    // From the end of the next frame the body reference dangles, so only the member is examined
    // afterwards.
    engine::Destroy(body);
    Frames(30);
    // A target that was set and then destroyed differs from one never set: falling back to the own
    // object here would make the whole member pulse.
    EXPECT_EQ(member.GetTransform().LocalScale(), glm::vec3(1.0f));
    EXPECT_TRUE(log.Messages(engine::LogLevel::Error).empty());
}

TEST_F(Animating, UseRealTimeKeepsTheMotionGoingWhileTheGameIsPaused) {
    animator.motion = AnimatorMotion::Pulse;
    animator.useRealTime = true;
    engine::GameObject& paused = rt.GetWorld().CreateObject("paused");
    Animator& gameTime = paused.AddComponent<Animator>();
    gameTime.motion = AnimatorMotion::Pulse;
    // Game time stands still while Frames still passes 1/60 s of real time per step.
    rt.Time().SetTimeScale(0.0f);
    Frames(10);
    EXPECT_NE(Body().LocalScale(), kBodyScale);
    // The control case: with the same motion on game time, the scale must not change at all.
    EXPECT_EQ(paused.GetTransform().LocalScale(), glm::vec3(1.0f));
}

TEST(AnimatorScene, SceneFilesChooseTheMotionTheTargetAndTheSettings) {
    serial_test::TempAssets assets;
    // The returned path is used for both loads, since the second write replaces the contents of
    // the same file.
    const auto file = assets.Write("scenes/Anim.json", R"({
      "objects": [
        { "id": "member", "name": "Member",
          "components": [{ "type": "Animator", "motion": "Run", "target": "body",
                           "bobHeight": 0.3, "spinDuration": 0.8, "useRealTime": true }],
          "children": [{ "id": "body", "name": "Body" }] },
        { "name": "Bad", "components": [{ "type": "Animator", "motion": "Dance" }] }
      ]
    })");
    engine::ComponentRegistry registry;
    engine::RegisterAnimComponents(registry);
    // One unknown motion name makes the whole load fail, although the first object is valid.
    EXPECT_THROW(engine::LoadSceneFile(file, registry, assets.Templates()), std::exception);

    assets.Write("scenes/Anim.json", R"({
      "objects": [
        { "id": "member", "name": "Member",
          "components": [{ "type": "Animator", "motion": "Run", "target": "body",
                           "bobHeight": 0.3, "spinDuration": 0.8, "useRealTime": true }],
          "children": [{ "id": "body", "name": "Body" }] }
      ]
    })");
    auto roots = engine::LoadSceneFile(file, registry, assets.Templates());
    ASSERT_EQ(roots.size(), 1u);
    auto* animator = roots[0]->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->motion, AnimatorMotion::Run);
    // The id in the file has been resolved to the loaded child object.
    EXPECT_EQ(animator->target.Get(), &roots[0]->Child(0));
    EXPECT_EQ(animator->bobHeight, 0.3f);
    // Differs from the default turn of 0.6 s, so the value must have come from the file.
    EXPECT_EQ(animator->spinDuration, 0.8f);
    EXPECT_TRUE(animator->useRealTime);
    EXPECT_EQ(animator->pulseRate, 1.0f) << "unset fields keep their defaults";
}

}  // namespace animator_test
