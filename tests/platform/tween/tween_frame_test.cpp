// Where tweens advance within the runtime's frame: after the updates and routines, before the
// late updates; a tween made in a frame first advances in the next one.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "platform/runtime/engine.h"
#include "platform/runtime/routine.h"
#include "platform/runtime/runtime.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas_group.h"

namespace tween_frame_test {

// Steps a whole runtime frame by frame and checks where tween progress falls inside each frame. A
// Probe forwards its update and late update to callbacks that a test fills in, so a test can
// create a tween mid-frame and sample the moved object before and after the tweens advance. The
// other tests start tweens from a routine or straight from test code, then read a completion
// counter after a fixed number of steps. Each test builds its runtime before it reaches for
// engine::Tweens().
class Probe : public engine::Component {
public:
    std::function<void(Probe&)> onUpdate;
    std::function<void(Probe&)> onLateUpdate;
    void Update() override {
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override {
        if (onLateUpdate) onLateUpdate(*this);
    }
};

engine::RuntimeOptions InMemory() {
    engine::RuntimeOptions o;
    o.inMemoryPreferences = true;
    return o;
}

constexpr double kStep = 1.0 / 60.0;

TEST(TweenFrame, ATweenMadeInAnUpdateAdvancesFromTheNextFrameAndLateUpdatesSeeThisFrame) {
    engine::Runtime rt(InMemory());
    engine::GameObject& mover = rt.GetWorld().CreateObject("mover");
    Probe& probe = rt.GetWorld().CreateObject("probe").AddComponent<Probe>();
    std::vector<float> inUpdate, inLateUpdate;
    bool made = false;
    probe.onUpdate = [&](Probe&) {
        // exchange returns the old flag, so only the first update creates the move; later updates
        // just sample.
        if (!std::exchange(made, true))
            engine::Tweens()
                .LocalMove(mover.GetTransform(), {60.0f, 0.0f, 0.0f}, 1.0f)
                .SetEase(engine::Ease::Linear);
        inUpdate.push_back(mover.GetTransform().LocalPosition().x);
    };
    probe.onLateUpdate = [&](Probe&) {
        inLateUpdate.push_back(mover.GetTransform().LocalPosition().x);
    };
    for (int i = 0; i < 3; ++i) rt.Step(kStep);
    ASSERT_EQ(inUpdate.size(), 3u);
    ASSERT_EQ(inLateUpdate.size(), 3u);
    EXPECT_EQ(inUpdate[0], 0.0f);
    EXPECT_EQ(inLateUpdate[0], 0.0f) << "made in this frame: not advanced yet";
    EXPECT_EQ(inUpdate[1], 0.0f);
    // 60 units over 1 s with linear ease is 60 * 1/60 = 1 unit a frame.
    EXPECT_NEAR(inLateUpdate[1], 1.0f, 1e-4f) << "advanced before the late updates";
    EXPECT_NEAR(inUpdate[2], 1.0f, 1e-4f);
    EXPECT_NEAR(inLateUpdate[2], 2.0f, 1e-4f);
}

// The coroutine keeps the reference and the pointer, not copies, so the group and the counter must
// outlive the wait and the fade.
engine::Routine FadeAfter(engine::CanvasGroup& group, float seconds, int* completions) {
    co_await engine::WaitSeconds{seconds};
    engine::Tweens().Fade(group, 0.0f, 0.5f).OnComplete([completions] { ++*completions; });
}

TEST(TweenFrame, ATweenMadeByARoutineRunsOnTheSameClockAsOneMadeElsewhere) {
    engine::Runtime rt(InMemory());
    engine::GameObject& object = rt.GetWorld().CreateObject("o");
    auto& group = object.AddComponent<engine::CanvasGroup>();
    int completions = 0;
    rt.Step(kStep);
    group.StartRoutine(FadeAfter(group, 0.5f, &completions));
    // 30 steps of 1/60 s make up the 0.5 s wait, so the routine resumes in the last of them.
    for (int i = 0; i < 30; ++i) rt.Step(kStep);
    EXPECT_EQ(group.Alpha(), 1.0f) << "made by the routine in this frame";
    // The 0.5 s fade needs 30 steps of its own; after 29 it is still one short.
    for (int i = 0; i < 29; ++i) rt.Step(kStep);
    EXPECT_EQ(completions, 0);
    rt.Step(kStep);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(group.Alpha(), 0.0f);
}

TEST(TweenFrame, ShutdownEndsEveryTweenWithoutCallingIt) {
    engine::Runtime rt(InMemory());
    engine::GameObject& object = rt.GetWorld().CreateObject("o");
    int completions = 0;
    engine::Tween tween =
        engine::Tweens().Scale(object.GetTransform(), 2.0f, 1.0f).OnComplete([&completions] {
            ++completions;
        });
    // One step of a 1 s tween leaves it unfinished, so the shutdown has something to end.
    rt.Step(kStep);
    rt.Shutdown();
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(rt.Tweens().ActiveCount(), 0u);
    EXPECT_EQ(completions, 0);
}

}  // namespace tween_frame_test
