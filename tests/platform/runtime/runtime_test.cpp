// The frame loop: scene loads through the build list, frame time and deferred routines.
#include "platform/runtime/runtime.h"

#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "platform/runtime/engine.h"
#include "support/recorder.h"
#include "support/test_support.h"

using engine::GameObject;
using engine::Ref;
using engine::Runtime;
using engine::RuntimeOptions;
using testing_support::Journal;
using testing_support::Recorder;

namespace {

// Makes a builder whose scene is one object with a Recorder that writes its events to the journal
// as "label.Event". The label is copied into the lambda, but the journal is held by pointer and
// must outlive the runtime; the tests declare it first for that reason.
engine::SceneManager::Builder SceneWith(Journal* j, std::string label) {
    return [j, label] {
        std::vector<std::unique_ptr<GameObject>> roots;
        roots.push_back(std::make_unique<GameObject>(label));
        roots.back()->AddComponent<Recorder>(j, label);
        return roots;
    };
}

constexpr double kFrame = 1.0 / 60.0;

}  // namespace

// Constructing a runtime makes it the current one and destroying it clears that again, so the next
// test can make its own.
TEST(Runtime, OnlyOneRunsAtATimeAndCurrentFollowsIt) {
    EXPECT_EQ(Runtime::TryCurrent(), nullptr);
    {
        Runtime rt(testing_support::Options());
        EXPECT_EQ(&Runtime::Current(), &rt);
        EXPECT_THROW(Runtime second(testing_support::Options()), std::logic_error);
    }
    EXPECT_EQ(Runtime::TryCurrent(), nullptr);
}

// LoadScene only requests the change. The swap happens in the next Step, after the old scene has
// had its last update.
TEST(Runtime, ALoadReplacesTheSceneAtTheEndOfTheFrameAndKeepsPersistentObjects) {
    Journal j;
    Runtime rt(testing_support::Options());
    rt.Scenes().AddToBuild("One", SceneWith(&j, "one"));
    rt.Scenes().AddToBuild("Two", SceneWith(&j, "two"));
    ASSERT_TRUE(rt.Boot("One"));
    GameObject& keeper = rt.GetWorld().CreateObject("keeper");
    engine::DontDestroyOnLoad(keeper);
    rt.Step(kFrame);
    // Drops the events of booting and of the first frame, so that the journal below holds just the
    // frame of the swap.
    j.clear();

    ASSERT_TRUE(rt.Scenes().LoadScene(1));
    EXPECT_EQ(rt.Scenes().ActiveScene().name, "One");  // not before the frame ends
    rt.Step(kFrame);
    // The old scene is torn down completely before the new one wakes up, and the new one gets no
    // Update within this frame.
    EXPECT_EQ(
        j, (Journal{"one.Update", "one.OnDisable", "one.OnDestroy", "two.Awake", "two.OnEnable"}));
    EXPECT_EQ(rt.Scenes().ActiveScene().name, "Two");
    EXPECT_EQ(rt.Scenes().ActiveScene().buildIndex, 1);
    // Booting into "One" is not counted, only the load that followed.
    EXPECT_EQ(rt.Scenes().LoadCount(), 1);
    EXPECT_NE(rt.GetWorld().Find("keeper"), nullptr);
}

// Tries an unknown name, an index past the end and a negative one. Each is refused by the return
// value and an error in the log, not by an exception.
TEST(Runtime, ASceneOutsideTheBuildListIsRefusedAndTheCurrentSceneStays) {
    Journal j;
    engine::LogCapture log;
    Runtime rt(testing_support::Options());
    rt.Scenes().AddToBuild("One", SceneWith(&j, "one"));
    EXPECT_FALSE(rt.Boot("Nope"));
    // The failed boot above must leave the runtime able to boot again.
    ASSERT_TRUE(rt.Boot(0));
    EXPECT_FALSE(rt.Scenes().LoadScene("Missing"));
    EXPECT_FALSE(rt.Scenes().LoadScene(7));
    EXPECT_FALSE(rt.Scenes().LoadScene(-1));
    rt.Step(kFrame);
    EXPECT_EQ(rt.Scenes().ActiveScene().name, "One");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "'Missing'"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "build index 7"));
}

// Checks the messages in full, because they list what could have been loaded: first with an empty
// build list, then with two scenes.
TEST(Runtime, ARefusedSceneIsReportedWithTheBuildList) {
    Journal j;
    engine::LogCapture log;
    Runtime rt(testing_support::Options());
    EXPECT_FALSE(rt.Boot("Title"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "Cannot start in scene 'Title': it is not in the build list, which is "
                             "empty (scenes join it through SceneManager::AddToBuild)"));
    rt.Scenes().AddToBuild("One", SceneWith(&j, "one"));
    rt.Scenes().AddToBuild("Two", SceneWith(&j, "two"));
    // Valid indices are 0 and 1, so 2 is the first one past the end.
    EXPECT_FALSE(rt.Boot(2));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "Cannot start in the scene with build index 2: the build list holds "
                             "2 scene(s): 'One' (0), 'Two' (1)"));
    EXPECT_FALSE(rt.Scenes().LoadScene("Three"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "Cannot load scene 'Three': it is not in the build list, which holds "
                             "2 scene(s): 'One' (0), 'Two' (1)"));
    try {
        Runtime second(testing_support::Options());
        // Reached only if the constructor does not throw; without it the test would pass without
        // having checked the message.
        ADD_FAILURE() << "a second runtime was made";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(),
                     "an engine runtime is already running: only one exists at a time, so "
                     "destroy the running one before creating another");
    }
}

// The builder has to run before the old scene is torn down, as a failed build could not leave
// "One" running otherwise.
TEST(Runtime, ASceneThatFailsToBuildLeavesTheCurrentSceneRunning) {
    Journal j;
    engine::LogCapture log;
    Runtime rt(testing_support::Options());
    rt.Scenes().AddToBuild("One", SceneWith(&j, "one"));
    rt.Scenes().AddToBuild("Broken", []() -> std::vector<std::unique_ptr<GameObject>> {
        throw engine::SceneLoadError("Broken.json: /objects/0: bad");
    });
    ASSERT_TRUE(rt.Boot("One"));
    // This succeeds because the name is in the build list. The builder throws only when the step
    // runs it.
    ASSERT_TRUE(rt.Scenes().LoadScene("Broken"));
    rt.Step(kFrame);
    EXPECT_EQ(rt.Scenes().ActiveScene().name, "One");
    EXPECT_NE(rt.GetWorld().Find("one"), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Broken.json: /objects/0: bad"));
}

// Sixty frames of 1/60 s make 1 s of real time but 0.5 s of game time at half speed. The delta of
// a frame is scaled too, to 1/120 s, while the frame count is not.
TEST(Runtime, TimeScaleScalesGameTimeButNotRealTime) {
    Runtime rt(testing_support::Options());
    rt.Time().SetTimeScale(0.5f);
    for (int i = 0; i < 60; ++i) rt.Step(kFrame);
    EXPECT_NEAR(rt.Time().Time(), 0.5, 1e-4);
    EXPECT_NEAR(rt.Time().RealtimeSinceStartup(), 1.0, 1e-9);
    EXPECT_NEAR(rt.Time().DeltaTime(), kFrame / 2, 1e-6);
    EXPECT_EQ(rt.Time().FrameCount(), 60);
}

namespace {

// Each routine notes the frame in which it was resumed, so the log shows both the order and the
// length of the waits. The routines use the component's own log and so must not run on after it is
// gone.
class Waiter : public engine::Component {
public:
    std::vector<std::string> log;
    engine::Routine Frames() {
        log.push_back("begin@" + std::to_string(engine::Time().FrameCount()));
        co_await engine::WaitFrames{2};
        log.push_back("frames@" + std::to_string(engine::Time().FrameCount()));
    }
    engine::Routine GameSeconds() {
        co_await engine::WaitSeconds{0.5f};
        log.push_back("game@" + std::to_string(engine::Time().FrameCount()));
    }
    engine::Routine RealSeconds() {
        co_await engine::WaitRealSeconds{0.5f};
        log.push_back("real@" + std::to_string(engine::Time().FrameCount()));
    }
    // Throws after its first wait, so the exception comes up inside a frame step and not in the
    // StartRoutine call.
    engine::Routine Failing() {
        co_await engine::WaitFrames{1};
        throw std::runtime_error("out of track");
    }
    // Never finishes by itself, so it ends only when it is stopped from outside. The wait in each
    // round is what hands control back to the frame loop.
    engine::Routine Forever() {
        for (;;) {
            co_await engine::WaitFrames{1};
            log.push_back("tick");
        }
    }
};

}  // namespace

// The three waits start together on frame 0 but end on different frames, since only WaitSeconds
// follows the time scale.
TEST(Routines, WaitFramesGameSecondsAndRealSeconds) {
    Runtime rt(testing_support::Options());
    auto& w = rt.GetWorld().CreateObject("w").AddComponent<Waiter>();
    rt.Time().SetTimeScale(0.5f);
    w.StartRoutine(w.Frames());
    w.StartRoutine(w.GameSeconds());
    w.StartRoutine(w.RealSeconds());
    EXPECT_EQ(w.log, (std::vector<std::string>{"begin@0"}));  // runs at once up to its first wait
    // Ten frames more than the longest wait needs, so a routine resumed twice would show up as an
    // extra entry.
    for (int i = 0; i < 70; ++i) rt.Step(kFrame);
    // Real half second: frame 30; game half second at half speed: frame 60.
    EXPECT_EQ(w.log, (std::vector<std::string>{"begin@0", "frames@2", "real@30", "game@60"}));
    EXPECT_EQ(rt.Routines().RunningCount(), 0u);
}

TEST(Routines, StopWithTheirOwnerOnDeactivationDestructionOrRequest) {
    Runtime rt(testing_support::Options());
    GameObject& obj = rt.GetWorld().CreateObject("w");
    auto& w = obj.AddComponent<Waiter>();
    auto id = w.StartRoutine(w.Forever());
    rt.Step(kFrame);
    // Starting the routine logs nothing, as it waits before its first tick; the one entry comes
    // from the step.
    EXPECT_EQ(w.log.size(), 1u);
    w.StopRoutine(id);
    rt.Step(kFrame);
    EXPECT_EQ(w.log.size(), 1u);

    w.StartRoutine(w.Forever());
    // The object is active again before the next step, so a routine that was merely paused would
    // tick there and bring the log to 2.
    obj.SetActive(false);
    obj.SetActive(true);
    rt.Step(kFrame);
    EXPECT_EQ(w.log.size(), 1u) << "deactivation stops the routines for good";

    w.StartRoutine(w.Forever());
    EXPECT_EQ(rt.Routines().RunningCount(), 1u);
    engine::Destroy(obj);
    // The owner is removed during this step, and its routine has to go with it; afterwards w must
    // not be used.
    rt.Step(kFrame);
    EXPECT_EQ(rt.Routines().RunningCount(), 0u);
}

// An exception in a routine must not escape from Step. It ends that routine alone and is logged
// with the component's type and the object's path from its root.
TEST(Routines, AFailedRoutineIsStoppedAndNamedByItsOwner) {
    engine::LogCapture log;
    Runtime rt(testing_support::Options());
    GameObject& crowd = rt.GetWorld().CreateObject("Crowd");
    auto& w = crowd.CreateChild("Member").AddComponent<Waiter>();
    w.StartRoutine(w.Failing());
    rt.Step(kFrame);
    rt.Step(kFrame);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "a routine of Waiter on 'Crowd/Member' failed and was stopped: out "
                             "of track"));
    EXPECT_EQ(rt.Routines().RunningCount(), 0u);
}
