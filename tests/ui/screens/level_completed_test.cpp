// The level-completed screen: it reveals only in the completed state (or without a Game),
// writes its title, fades its instruction in on scaled or real time, and only then starts the
// instruction's animator and lets a tap leave the level.
#include <gtest/gtest.h>

#include "platform/anim/animator.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "ui/screens/level_completed.h"
#include "ui/ui_fixture.h"

namespace {

using ui_screens_test::UiTest;

// The tests drive a level-completed screen through its timeline: activation, delayed reveal,
// title, instruction fade, and finally the permission to skip. MakeScreen builds the object tree
// inactive and wires the screen's three references, Show activates it, and RunReal moves the
// clock. The outcome is read from the content, the title text, the instruction's alpha and the
// skip counter of the fake session. Session flags and the time scale are set before Show, since
// the screen's behaviour depends on them from the activation on.
class LevelCompletedTest : public UiTest {
protected:
    // Screen (LevelCompleted, animator) > Content > {Title (text), Instruction (canvas group at
    // alpha 0, disabled animator)}; the screen is inactive until Show().
    ui::LevelCompleted& MakeScreen() {
        engine::GameObject& object = World().CreateObject("Completed");
        object.SetActive(false);
        auto& screen = object.AddComponent<ui::LevelCompleted>();
        object.AddComponent<engine::Animator>();
        engine::GameObject& content = object.CreateChild("Content");
        engine::GameObject& title = content.CreateChild("Title");
        title.AddComponent<engine::Text>().SetText("authored");
        engine::GameObject& instruction = content.CreateChild("Instruction");
        instruction.AddComponent<engine::CanvasGroup>().SetAlpha(0.0f);
        auto& animator = instruction.AddComponent<engine::Animator>();
        animator.SetEnabled(false);
        // The references are wired by hand to the objects just built; tests that need a missing
        // part, such as the instruction, clear it again before Show.
        screen.m_textReward = title.GetComponent<engine::Text>();
        screen.m_instruction = instruction.GetComponent<engine::CanvasGroup>();
        screen.m_instructionAnimator = &animator;
        return screen;
    }
    static engine::GameObject& Content(ui::LevelCompleted& s) { return s.GetGameObject().Child(0); }
    static float Alpha(ui::LevelCompleted& s) { return s.m_instruction->Alpha(); }
    static engine::Text& Title(ui::LevelCompleted& s) { return *s.m_textReward; }
    void Show(ui::LevelCompleted& s) { s.GetGameObject().SetActive(true); }
};

TEST_F(LevelCompletedTest, TheRevealWritesTheTitleFadesTheInstructionAndThenAllowsTheSkip) {
    Session().levelCompleted = true;
    auto& screen = MakeScreen();
    Show(screen);
    // No delay is set in MakeScreen, so the component's own defaults apply. The checks at 0.45 s
    // and 0.55 s bracket the moment of the reveal.
    RunReal(0.45);
    EXPECT_FALSE(Content(screen).ActiveSelf());
    EXPECT_EQ(Title(screen).GetText(), "authored");

    RunReal(0.1);  // 0.55 s: revealed, the fade is under way
    EXPECT_TRUE(Content(screen).ActiveSelf());
    EXPECT_EQ(Title(screen).GetText(), "Level Completed!");
    EXPECT_GT(Alpha(screen), 0.0f);
    EXPECT_LT(Alpha(screen), 1.0f);
    EXPECT_FALSE(screen.m_instructionAnimator->Enabled());
    EXPECT_EQ(Session().skipsAllowed, 0);

    RunReal(0.3);  // 0.85 s: still fading
    EXPECT_EQ(Session().skipsAllowed, 0);
    RunReal(0.1);  // 0.95 s: the 0.4 s fade is over
    EXPECT_FLOAT_EQ(Alpha(screen), 1.0f);
    EXPECT_TRUE(screen.m_instructionAnimator->Enabled());
    EXPECT_EQ(Session().skipsAllowed, 1);
    // One more second, about 60 frames, shows that the end of the fade is not acted on again in
    // later frames.
    RunReal(1.0);
    EXPECT_EQ(Session().skipsAllowed, 1) << "allowed once per reveal";
}

TEST_F(LevelCompletedTest, TheFadeFollowsTheTimeScaleOnlyWhenUseTimeScaleIsOn) {
    struct Case {
        const char* name;
        float timeScale;
        bool useTimeScale;
        bool skipAfterTwoSeconds;
    };
    // Only scale 0 together with UseTimeScale stops the fade. With real time the scale does not
    // matter, and at scale 1 both clocks advance alike.
    const Case cases[] = {
        {"paused, fade on game time: waits", 0.0f, true, false},
        {"paused, fade on real time: runs", 0.0f, false, true},
        {"running, fade on game time: runs", 1.0f, true, true},
        {"running, fade on real time: runs", 1.0f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start({});
        Session().levelCompleted = true;
        // Set after Start, because the time scale belongs to the runtime that Start has just
        // replaced.
        Rt().Time().SetTimeScale(c.timeScale);
        auto& screen = MakeScreen();
        screen.UseTimeScale = c.useTimeScale;
        Show(screen);
        RunReal(2.0);
        EXPECT_TRUE(Content(screen).ActiveSelf()) << "the reveal is on real time";
        EXPECT_EQ(Session().skipsAllowed, c.skipAfterTwoSeconds ? 1 : 0);
        // In the waiting case the alpha is still exactly 0, so the fade has made no progress at
        // all rather than stopping part of the way.
        EXPECT_EQ(Alpha(screen), c.skipAfterTwoSeconds ? 1.0f : 0.0f);
    }
}

TEST_F(LevelCompletedTest, APausedFadeOnGameTimeGoesOnWhenTheGameResumes) {
    Session().levelCompleted = true;
    Rt().Time().SetTimeScale(0.0f);
    auto& screen = MakeScreen();
    Show(screen);
    // Far longer than the reveal and the fade need together on real time, so only the stopped game
    // time can be holding the skip back.
    RunReal(3.0);
    ASSERT_EQ(Session().skipsAllowed, 0);
    Rt().Time().SetTimeScale(1.0f);
    // 0.5 s at scale 1 covers the whole 0.4 s fade, which had not advanced during the pause.
    RunReal(0.5);
    EXPECT_EQ(Session().skipsAllowed, 1);
}

TEST_F(LevelCompletedTest, OutsideTheCompletedStateTheContentIsLeftAsItIsAndNothingFades) {
    // Both starting states are tried, since a screen that always hid or always showed its content
    // would pass with one of them.
    for (bool contentActive : {true, false}) {
        SCOPED_TRACE(contentActive);
        Start({});
        Session().levelCompleted = false;
        auto& screen = MakeScreen();
        Content(screen).SetActive(contentActive);
        Show(screen);
        RunReal(2.0);
        EXPECT_EQ(Content(screen).ActiveSelf(), contentActive);
        EXPECT_EQ(Title(screen).GetText(), "authored");
        EXPECT_EQ(Alpha(screen), 0.0f);
        // A finished fade would leave no active tween either; the alpha check above is what rules
        // that out.
        EXPECT_EQ(Rt().Tweens().ActiveCount(), 0u);
        EXPECT_EQ(Session().skipsAllowed, 0);
    }
}

TEST_F(LevelCompletedTest, WithoutAGameTheScreenRevealsAsAnyDelayedScreen) {
    struct Case {
        const char* name;
        bool installSession;
    };
    for (const Case& c : {Case{"a session without a Game", true}, Case{"no session", false}}) {
        SCOPED_TRACE(c.name);
        Start({.installSession = c.installSession});
        // The pointer is tested first because Session() dereferences it, and it is null when no
        // session was installed.
        if (session) Session().hasGame = false;
        auto& screen = MakeScreen();
        Show(screen);
        RunReal(0.6);
        EXPECT_TRUE(Content(screen).ActiveSelf());
        EXPECT_EQ(Title(screen).GetText(), "Level Completed!");
    }
}

TEST_F(LevelCompletedTest, WithDrawTitleOffTheTitleLabelKeepsItsText) {
    Session().levelCompleted = true;
    auto& screen = MakeScreen();
    screen.DrawTitle = false;
    Show(screen);
    RunReal(1.0);
    EXPECT_TRUE(Content(screen).ActiveSelf());
    EXPECT_EQ(Title(screen).GetText(), "authored");
    EXPECT_EQ(Session().skipsAllowed, 1);
}

TEST_F(LevelCompletedTest, AFadeEndingWithoutTapInputWritesOneErrorAndEnablesNoSkip) {
    Session().levelCompleted = true;
    // The fake port now returns false from AllowSkipLevelCompleted and leaves its counter at 0, as
    // if there were no tap input to unlock.
    Session().hasScreenButton = false;
    auto& screen = MakeScreen();
    Show(screen);
    RunReal(2.0);
    EXPECT_EQ(Session().skipsAllowed, 0);
    auto errors = log.Messages(engine::LogLevel::Error);
    // Exactly one error over 120 frames, so the failed request is not repeated each frame.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("GameScreenButton"), std::string::npos) << errors[0];
}

TEST_F(LevelCompletedTest, WithoutAnInstructionTheSkipIsAllowedAtTheRevealWithAnError) {
    Session().levelCompleted = true;
    auto& screen = MakeScreen();
    screen.m_instruction = nullptr;
    Show(screen);
    // With an instruction the counter is still 0 at 0.55 s because the fade is running; without
    // one there is nothing to wait for.
    RunReal(0.55);
    EXPECT_EQ(Session().skipsAllowed, 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "m_instruction"));
}

TEST_F(LevelCompletedTest, HidingTheScreenDuringTheFadeStopsIt) {
    Session().levelCompleted = true;
    auto& screen = MakeScreen();
    Show(screen);
    // Stops inside the fade, which is still running at 0.85 s in the full timeline. The second
    // that follows would be enough to finish it.
    RunReal(0.6);
    screen.GetGameObject().SetActive(false);
    RunReal(1.0);
    EXPECT_EQ(Session().skipsAllowed, 0);
}

TEST_F(LevelCompletedTest, ASecondScreenRemovesItsOwnObject) {
    auto& first = MakeScreen();
    // The first screen is activated before the second exists, so it already holds the instance.
    Show(first);
    ASSERT_EQ(ui::LevelCompleted::Instance(), &first);
    engine::GameObject& other = World().CreateObject("Second");
    other.AddComponent<ui::LevelCompleted>();
    // The removal of the second object is checked only after a frame has run, and so is the
    // clearing of the instance further down.
    Frame();
    EXPECT_EQ(ui::LevelCompleted::Instance(), &first);
    EXPECT_EQ(World().Find("Second"), nullptr);

    World().Destroy(first.GetGameObject());
    Frame();
    EXPECT_EQ(ui::LevelCompleted::Instance(), nullptr);
}

}  // namespace
