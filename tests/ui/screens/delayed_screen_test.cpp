// The delayed reveal of a screen's content on real time: at once without a delay, after
// DelayAppear real seconds otherwise (also while the game is paused), again on every
// activation.
#include <gtest/gtest.h>

#include "platform/anim/animator.h"
#include "ui/screens/game_over.h"
#include "ui/screens/kiv_delayed_screen.h"
#include "ui/ui_fixture.h"

namespace {

using ui_screens_test::UiTest;

// These tests build an inactive screen object, activate it and step frames to see when child 0
// becomes active and when the animator is enabled. MakeScreen supplies the object, with the delay
// settings chosen per test. Time moves only through the fixture's Frame, Frames and RunReal, each
// frame being 1/60 s of real time whatever the time scale is. A screen is set up while inactive,
// because the activation is what starts the wait under test.
class DelayedScreenTest : public UiTest {
protected:
    // An inactive screen with its content as child 0, a second child and an animator.
    template <class Screen = ui::KivDelayedScreen>
    Screen& MakeScreen(bool useDelay, float delay = 0.5f) {
        engine::GameObject& object = World().CreateObject("Screen");
        // Deactivated before the component is added, so the delay fields, the animator and both
        // children are in place by the time a test activates the object.
        object.SetActive(false);
        auto& screen = object.AddComponent<Screen>();
        screen.UseDelay = useDelay;
        screen.DelayAppear = delay;
        object.AddComponent<engine::Animator>();
        object.CreateChild("Content");
        object.CreateChild("Other");
        return screen;
    }
    static engine::GameObject& Content(ui::KivDelayedScreen& s) {
        return s.GetGameObject().Child(0);
    }
    static engine::Animator& Anim(ui::KivDelayedScreen& s) {
        return *s.GetGameObject().GetComponent<engine::Animator>();
    }
};

TEST_F(DelayedScreenTest, WithoutADelayTheContentShowsInTheFrameOfTheActivation) {
    auto& screen = MakeScreen(false);
    screen.GetGameObject().SetActive(true);
    EXPECT_TRUE(Content(screen).ActiveSelf());
    EXPECT_TRUE(Anim(screen).Enabled());
}

TEST_F(DelayedScreenTest, TheRevealWaitsDelayAppearSecondsOfRealTimeAtAnyTimeScale) {
    for (float timeScale : {1.0f, 0.0f, 3.0f}) {
        SCOPED_TRACE(timeScale);
        // A fresh runtime for each time scale; references to a screen from the previous pass are
        // dead after this.
        Start({});
        Rt().Time().SetTimeScale(timeScale);
        auto& screen = MakeScreen(true, 0.5f);
        screen.GetGameObject().SetActive(true);
        EXPECT_FALSE(Content(screen).ActiveSelf());
        EXPECT_FALSE(Anim(screen).Enabled());
        EXPECT_TRUE(screen.GetGameObject().Child(1).ActiveSelf()) << "only child 0 is hidden";

        // 29 frames are about 0.483 s and the 30th completes 0.5 s, so the reveal is pinned to one
        // frame, the same at scale 0 as at scale 3.
        Frames(29);
        EXPECT_FALSE(Content(screen).ActiveSelf()) << "29 frames are not yet 0.5 s";
        Frame();
        EXPECT_TRUE(Content(screen).ActiveSelf());
        EXPECT_TRUE(Anim(screen).Enabled());
    }
}

TEST_F(DelayedScreenTest, EachActivationHidesTheContentAndStartsANewDelay) {
    auto& screen = MakeScreen(true, 0.5f);
    engine::GameObject& object = screen.GetGameObject();
    object.SetActive(true);
    RunReal(0.6);
    ASSERT_TRUE(Content(screen).ActiveSelf());

    object.SetActive(false);
    object.SetActive(true);
    EXPECT_FALSE(Content(screen).ActiveSelf());

    // A delay cut short by a deactivation does not reveal later on its own.
    RunReal(0.3);
    object.SetActive(false);
    object.SetActive(true);
    // 0.6 s have now passed since the activation before last, but only 0.3 s since the latest one,
    // so a surviving first delay would show up here as visible content.
    RunReal(0.3);
    EXPECT_FALSE(Content(screen).ActiveSelf());
    // Brings the latest delay to 0.55 s, just past its 0.5 s.
    RunReal(0.25);
    EXPECT_TRUE(Content(screen).ActiveSelf());
}

TEST_F(DelayedScreenTest, AGameOverScreenRevealsLikeAnyDelayedScreen) {
    auto& screen = MakeScreen<ui::GameOver>(true, 0.25f);
    screen.GetGameObject().SetActive(true);
    EXPECT_FALSE(Content(screen).ActiveSelf());
    RunReal(0.25);
    EXPECT_TRUE(Content(screen).ActiveSelf());
}

TEST_F(DelayedScreenTest, AScreenWithoutChildOrAnimatorStillActivates) {
    engine::GameObject& object = World().CreateObject("Bare");
    object.SetActive(false);
    auto& screen = object.AddComponent<ui::KivDelayedScreen>();
    object.SetActive(true);
    RunReal(0.6);
    EXPECT_EQ(screen.Content(), nullptr);
    EXPECT_TRUE(log.Messages(engine::LogLevel::Error).empty());
}

}  // namespace
