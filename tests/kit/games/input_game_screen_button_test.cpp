// GameScreenButton: the slices and the first-tap band, the polled first tap and what blocks it,
// the full-screen text's press and release rules for restarts, and the static events.
#include <gtest/gtest.h>

#include <string>

#include "input_fixture.h"
#include "kit/games/game_screen_button.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_rect.h"
#include "ui/debug/kvt_debugger_behavior.h"

namespace {

using input_test::EventCounter;
using input_test::SceneConfig;
using input_test::TapScene;
using kit::EGameRestartMode;
using kit::EGameState;
using kit::GameScreenButton;

// --- Slices -------------------------------------------------------------------------------

struct SliceCase {
    // Screen size in pixels, then the expected slice counts, then the expected size of one slice.
    // A slice size is the whole-number quotient: 1927 / 8 = 240.875 is expected as 240.
    int width, height;
    int widthSlices, heightSlices;
    int sliceWidth, sliceHeight;
};

class SliceTest : public ::testing::TestWithParam<SliceCase> {};

TEST_P(SliceTest, SlicesFollowTheOrientationAndDropTheRemainder) {
    const SliceCase& c = GetParam();
    TapScene scene(SceneConfig{.width = c.width, .height = c.height});
    scene.Boot();
    GameScreenButton& b = scene.Button();
    EXPECT_EQ(b.ScreenWidthSliceNb(), c.widthSlices);
    EXPECT_EQ(b.ScreenHeightSliceNb(), c.heightSlices);
    EXPECT_EQ(b.ScreenSliceWidth(), c.sliceWidth);
    EXPECT_EQ(b.ScreenSliceHeight(), c.sliceHeight);
}

// A screen taller than wide gets 6 slices across and 8 down, other shapes 8 and 6; the 1000 x 1000
// row pins the square to the landscape side. There 1000 / 6 gives 166 with 4 pixels left over, and
// 1085 / 6 gives 180 with 5 left over.
INSTANTIATE_TEST_SUITE_P(Screens, SliceTest,
                         ::testing::Values(SliceCase{1080, 1920, 6, 8, 180, 240},
                                           SliceCase{1920, 1080, 8, 6, 240, 180},
                                           SliceCase{1000, 1000, 8, 6, 125, 166},
                                           SliceCase{1085, 1927, 6, 8, 180, 240},
                                           SliceCase{600, 800, 6, 8, 100, 100}));

// Slices worked out again for 1920 x 1080 would be 6 down of 180 pixels. Two frames after the size
// change, the 8 slices of 240 from the portrait boot must still stand.
TEST(GameScreenButtonSlices, ARotationAfterTheFirstFrameDoesNotRecompute) {
    TapScene scene;
    scene.Boot();
    scene.In().SetScreenSize(1920, 1080);
    scene.Frames(2);
    EXPECT_EQ(scene.Button().ScreenSliceHeight(), 240);
    EXPECT_EQ(scene.Button().ScreenHeightSliceNb(), 8);
}

// --- First tap band -----------------------------------------------------------------------

struct BandCase {
    int width, height;
    float y;
    bool starts;
};

// GoogleTest takes only letters, digits and underscores in a parameter name, so the dot from
// to_string has to go: y 144.5 prints as "144.500000" and the case becomes
// "1080x1920_y144_500000". Size and y together keep the names unique, which the framework also
// demands.
std::string BandName(const ::testing::TestParamInfo<BandCase>& info) {
    std::string y = std::to_string(info.param.y);
    for (char& ch : y)
        if (ch == '.') ch = '_';
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "_y" + y;
}

class BandTest : public ::testing::TestWithParam<BandCase> {};

TEST_P(BandTest, FirstTapStartsOnlyInsideTheBand) {
    const BandCase& c = GetParam();
    TapScene scene(SceneConfig{.width = c.width, .height = c.height});
    scene.Boot();
    // No release follows: the press alone has to start the game, within the one frame that Press
    // runs.
    scene.Press(static_cast<float>(c.width) / 2, c.y);
    EXPECT_EQ(scene.State(), c.starts ? EGameState::Play : EGameState::Main);
    // A refused press must leave this flag up, or no later tap could count as the first one.
    EXPECT_EQ(scene.Button().IsTheFirstInput(), !c.starts);
    EXPECT_EQ(scene.Button().MousePos().y, c.y);
}

// Portrait 1080 x 1920: 144 < y < 1680. Landscape 1920 x 1080: 108 < y < 900.
INSTANTIATE_TEST_SUITE_P(
    Bounds, BandTest,
    ::testing::Values(BandCase{1080, 1920, 0.0f, false}, BandCase{1080, 1920, 143.0f, false},
                      BandCase{1080, 1920, 144.0f, false}, BandCase{1080, 1920, 144.5f, true},
                      BandCase{1080, 1920, 145.0f, true}, BandCase{1080, 1920, 960.0f, true},
                      BandCase{1080, 1920, 1679.0f, true}, BandCase{1080, 1920, 1679.5f, true},
                      BandCase{1080, 1920, 1680.0f, false}, BandCase{1080, 1920, 1681.0f, false},
                      BandCase{1080, 1920, 1920.0f, false}, BandCase{1920, 1080, 107.0f, false},
                      BandCase{1920, 1080, 108.0f, false}, BandCase{1920, 1080, 108.5f, true},
                      BandCase{1920, 1080, 540.0f, true}, BandCase{1920, 1080, 899.5f, true},
                      BandCase{1920, 1080, 900.0f, false}, BandCase{1920, 1080, 901.0f, false}),
    BandName);

// --- The polled first tap -----------------------------------------------------------------

TEST(GameScreenButtonFirstTap, ATapOutsideTheBandKeepsTheTitleWaiting) {
    TapScene scene;
    scene.Boot();
    // 1800 is beyond the upper limit of 1680 and 50 is below the lower limit of 144. Neither tap
    // may use up the first input, which the tap at 900 then proves.
    scene.Tap(540, 1800);
    scene.Tap(540, 50);
    EXPECT_EQ(scene.State(), EGameState::Main);
    EXPECT_TRUE(scene.Button().IsTheFirstInput());
    scene.Tap(540, 900);
    EXPECT_EQ(scene.State(), EGameState::Play);
}

TEST(GameScreenButtonFirstTap, IgnoredWhileTheDebugMenuIsOpen) {
    TapScene scene;
    scene.Boot();
    auto& menu =
        scene.Rt().GetWorld().CreateObject("DebugMenu").AddComponent<ui::KVTDebuggerBehavior>();
    scene.Frame();
    // Without a registered menu the ignored tap below would prove nothing, so the test stops here
    // if the frame did not register it.
    ASSERT_EQ(ui::KVTDebuggerBehavior::Instance(), &menu);

    scene.Tap(540, 900);
    EXPECT_EQ(scene.State(), EGameState::Main);
    EXPECT_TRUE(scene.Button().IsTheFirstInput());
    EXPECT_FALSE(scene.Button().Pressed());

    menu.Close();
    scene.Frame();
    ASSERT_EQ(ui::KVTDebuggerBehavior::Instance(), nullptr);
    scene.Tap(540, 900);
    EXPECT_EQ(scene.State(), EGameState::Play);
}

TEST(GameScreenButtonFirstTap, ATapOnAUiButtonInTheBandIsNotTheFirstTap) {
    TapScene scene;
    scene.Boot();
    // A button in the middle of the band, drawn over the title.
    engine::GameObject& o = scene.Rt().GetWorld().CreateObject("Settings");
    auto& rect = o.AddComponent<engine::UIRect>();
    // Both anchors sit at the same corner, so the offsets give the rectangle directly: x 400 to
    // 680, y 800 to 1000. The tap at (540, 900) hits its centre; the one at (540, 1200) misses it
    // but is still in the band.
    rect.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    rect.SetOffsets({400.0f, 800.0f}, {680.0f, 1000.0f});
    o.AddComponent<engine::Image>();
    o.AddComponent<engine::Button>();
    scene.Tap(540, 900);
    EXPECT_EQ(scene.State(), EGameState::Main);
    EXPECT_FALSE(scene.Button().Pressed());
    scene.Tap(540, 1200);
    EXPECT_EQ(scene.State(), EGameState::Play);
}

TEST(GameScreenButtonFirstTap, AMenuDestroyedWithoutClosingCountsAsClosed) {
    TapScene scene;
    scene.Boot();
    auto& menuObject = scene.Rt().GetWorld().CreateObject("DebugMenu");
    menuObject.AddComponent<ui::KVTDebuggerBehavior>();
    scene.Frame();
    ASSERT_NE(ui::KVTDebuggerBehavior::Instance(), nullptr);
    // Close is not called, so the destruction itself has to clear the instance. If it stayed set,
    // the tap below would be ignored as with an open menu.
    scene.Rt().GetWorld().Destroy(menuObject);
    scene.Frame();
    EXPECT_EQ(ui::KVTDebuggerBehavior::Instance(), nullptr);
    scene.Tap(540, 900);
    EXPECT_EQ(scene.State(), EGameState::Play);
}

TEST(GameScreenButtonFirstTap, PointerHeldAtCreationSwallowsTheNextPressOnly) {
    TapScene scene;
    // The pointer goes down before Boot, while no scene exists. EndFrame ages the press, so the
    // button is created under a finger that is held but not newly pressed.
    scene.In().PointerDown({540, 900});
    scene.In().EndFrame();  // held from an earlier frame
    scene.Boot();
    EXPECT_TRUE(scene.Button().ignoreNextDown);

    EventCounter downs(GameScreenButton::onDown);
    // This release ends the old hold. The tap after it brings the first new press, the one that
    // ignoreNextDown uses up: no onDown, no start, and the flag drops so that the next tap counts.
    scene.Release(540, 900);
    scene.Tap(540, 900);
    EXPECT_EQ(scene.State(), EGameState::Main);
    EXPECT_EQ(downs.count, 0);
    EXPECT_FALSE(scene.Button().ignoreNextDown);
    // The swallowed press was not the first tap: the title can still be left by a tap.
    EXPECT_TRUE(scene.Button().IsTheFirstInput());

    scene.Tap(540, 900);
    EXPECT_EQ(scene.State(), EGameState::Play);
    EXPECT_EQ(downs.count, 1);
}

TEST(GameScreenButtonFirstTap, NotHeldAtCreationNothingIsSwallowed) {
    TapScene scene;
    scene.Boot();
    EXPECT_FALSE(scene.Button().ignoreNextDown);
}

TEST(GameScreenButtonFirstTap, PolledTapSetsPressedWhichOnlyATextReleaseClears) {
    TapScene scene;
    scene.Boot();
    EXPECT_FALSE(scene.Button().Pressed());
    scene.StartWithTap();
    // The text did not receive the press, so the release is not seen here.
    EXPECT_TRUE(scene.Button().Pressed());

    scene.Game().GameOver();
    // The press comes straight after the game over, inside the default 0.1 s delay, so its release
    // clears Pressed without asking for a restart that would replace the button.
    scene.Press(540, 100);
    EXPECT_TRUE(scene.Button().Pressed());
    scene.Release(540, 100);
    EXPECT_FALSE(scene.Button().Pressed());
}

// --- Events and the play check ------------------------------------------------------------

TEST(GameScreenButtonEvents, TheStartingTapFiresOnDownButNotOnDownDuringGamePlay) {
    TapScene scene;
    scene.Boot();
    // The events are static and outlive the scene. The counters are declared after the scene, so
    // they go first and take their subscriptions off; one left behind would call into a dead
    // counter in a later test.
    EventCounter down(GameScreenButton::onDown), downPlay(GameScreenButton::onDownDuringGamePlay);
    EventCounter up(GameScreenButton::onUp), upPlay(GameScreenButton::onUpDuringGamePlay);

    scene.StartWithTap();
    EXPECT_EQ(down.count, 1);
    // The starting press is judged as a press on the title, although the state is Play once its
    // frame is over.
    EXPECT_EQ(downPlay.count, 0);
    EXPECT_EQ(up.count, 0);  // the polled tap has no release handling

    // During play the text takes no taps; a press and release that do reach the component
    // fire both kinds.
    scene.Tap(540, 900);
    EXPECT_EQ(down.count, 1);
    scene.Button().TriggerDown();
    scene.Button().TriggerUp();
    EXPECT_EQ(down.count, 2);
    EXPECT_EQ(downPlay.count, 1);
    EXPECT_EQ(up.count, 1);
    EXPECT_EQ(upPlay.count, 1);
}

TEST(GameScreenButtonEvents, ASwallowedPressStillHasItsReleaseHandled) {
    TapScene scene(SceneConfig{.delayBeforeCanRestart = 0.0f});
    scene.Boot();
    scene.StartWithTap();
    scene.Game().GameOver();
    scene.Frame();
    // Set by hand here in place of a pointer held at creation. The swallowed press does not arm
    // the restart, so its release fires onUp but reloads nothing, even with a delay of zero.
    scene.Button().ignoreNextDown = true;

    EventCounter down(GameScreenButton::onDown), up(GameScreenButton::onUp);
    scene.Tap(540, 900);
    EXPECT_EQ(down.count, 0);
    EXPECT_EQ(up.count, 1);
    // The load made by Boot is not counted, so 0 means that no reload took place.
    EXPECT_EQ(scene.SceneLoads(), 0);
    EXPECT_EQ(scene.State(), EGameState::GameOver);
}

// --- Phases and restarts ------------------------------------------------------------------

TEST(GameScreenButtonPhases, TheTextReceivesTapsOnlyWhenARestartMayBeAsked) {
    TapScene scene(SceneConfig{.handleRestart = true});
    scene.Boot();
    EXPECT_FALSE(scene.TapText().RaycastTarget());
    EXPECT_TRUE(scene.Button().handleRestart);  // scene value kept on the title

    scene.StartWithTap();
    EXPECT_FALSE(scene.TapText().RaycastTarget());
    EXPECT_FALSE(scene.Button().handleRestart);
    EXPECT_FALSE(scene.Button().IsTheFirstInput());

    // No frame runs between this call and the checks: both switches must change inside GameOver
    // itself.
    scene.Game().GameOver();
    EXPECT_TRUE(scene.TapText().RaycastTarget());
    EXPECT_TRUE(scene.Button().handleRestart);
}

TEST(GameScreenButtonPhases, RestartNeedsPressAndReleaseAfterTheDelay) {
    TapScene scene;  // delay 0.1 s, hard scene reload
    scene.Boot();
    scene.StartWithTap();
    scene.Game().GameOver();

    // Pressed at once, released long after the delay: nothing.
    scene.Press(540, 900);
    // The press decides whether its release may restart: one that lands before the delay has
    // passed is not armed and stays so, however late the finger lifts.
    EXPECT_FALSE(scene.Button().restartButtonDown);
    // 30 frames are 0.5 s, well past the 0.1 s delay, so time cannot be why the release does
    // nothing.
    scene.Frames(30);
    ASSERT_TRUE(scene.Game().CanRestart());
    scene.Release(540, 900);
    scene.Frame();
    EXPECT_EQ(scene.SceneLoads(), 0);
    EXPECT_EQ(scene.State(), EGameState::GameOver);

    // The next full tap restarts, on the release.
    scene.Press(540, 900);
    EXPECT_TRUE(scene.Button().restartButtonDown);
    EXPECT_EQ(scene.SceneLoads(), 0);
    scene.Release(540, 900);
    // The reload happens within the release's own frame. Button() looks the instance up on each
    // call, so the check below reads the new scene's button; a reference kept from before the
    // reload would dangle.
    EXPECT_EQ(scene.SceneLoads(), 1);
    EXPECT_EQ(scene.State(), EGameState::Main);
    EXPECT_TRUE(scene.Button().IsTheFirstInput());
}

TEST(GameScreenButtonPhases, AQuickTapBeforeTheDelayDoesNothing) {
    TapScene scene(SceneConfig{.delayBeforeCanRestart = 1.0f});
    scene.Boot();
    scene.StartWithTap();
    scene.Game().GameOver();
    // The tap takes two frames and two more follow: 4 / 60 s, about 0.07 s, far short of the 1 s
    // delay.
    scene.Tap(540, 900);
    scene.Frames(2);
    EXPECT_EQ(scene.SceneLoads(), 0);
    EXPECT_EQ(scene.State(), EGameState::GameOver);
}

TEST(GameScreenButtonPhases, InPlaceRestartLetsAPressAnywhereStart) {
    TapScene scene(
        SceneConfig{.restartMode = EGameRestartMode::ManageRestart, .delayBeforeCanRestart = 0.0f});
    scene.Boot();
    scene.StartWithTap();
    scene.Game().GameOver();
    scene.Frame();
    // The release of this tap asks for the restart. With ManageRestart the same scene returns to
    // its title, so no load is counted and the text takes taps, unlike on a title reached by
    // loading the scene.
    scene.Tap(540, 900);
    ASSERT_EQ(scene.State(), EGameState::Main);
    EXPECT_EQ(scene.SceneLoads(), 0);
    EXPECT_TRUE(scene.Button().handleRestart);
    EXPECT_TRUE(scene.TapText().RaycastTarget());

    // Outside the first-tap band: the text takes it and the game starts.
    EventCounter downPlay(GameScreenButton::onDownDuringGamePlay);
    scene.Press(540, 10);
    EXPECT_EQ(scene.State(), EGameState::Play);
    EXPECT_EQ(downPlay.count, 0);
    EXPECT_FALSE(scene.TapText().RaycastTarget());
    EXPECT_FALSE(scene.Button().handleRestart);
    // The text passes the press on: the game (the crowd) sees the finger that started it.
    EXPECT_TRUE(scene.In().GetMouseButton(0));
}

// Restarts in place taken from every screen, including the level-completed screen before it
// lets taps through (the retry button does not wait for it): the title is left with a tap,
// also one outside the first-tap band.
struct InPlaceRestartCase {
    const char* name;
    // Called during play; it must leave the game on the screen to restart from. A plain function
    // pointer is enough because the lambdas capture nothing.
    void (*reachScreen)(TapScene&);
};
std::ostream& operator<<(std::ostream& os, const InPlaceRestartCase& c) { return os << c.name; }

class InPlaceRestart : public ::testing::TestWithParam<InPlaceRestartCase> {};

TEST_P(InPlaceRestart, TheTitleIsLeftWithATap) {
    TapScene scene(
        SceneConfig{.restartMode = EGameRestartMode::ManageRestart, .delayBeforeCanRestart = 0.0f});
    scene.Boot();
    scene.StartWithTap();
    GetParam().reachScreen(scene);
    // Called on the game directly, since on some of these screens the text takes no taps and a tap
    // could not ask for the restart.
    scene.Game().Restart();
    scene.Frame();
    ASSERT_EQ(scene.State(), EGameState::Main);
    EXPECT_EQ(scene.SceneLoads(), 0);
    EXPECT_TRUE(scene.TapText().RaycastTarget());

    scene.Tap(540, 10);
    EXPECT_EQ(scene.State(), EGameState::Play);

    // And the cycle goes on: the next restart leaves a tap path too.
    scene.Game().LevelCompleted();
    scene.Frame();
    scene.Game().Restart();
    scene.Frame();
    scene.Tap(540, 900);
    EXPECT_EQ(scene.State(), EGameState::Play);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, InPlaceRestart,
    ::testing::Values(InPlaceRestartCase{"LevelCompletedBeforeItLetsTapsThrough",
                                         [](TapScene& s) {
                                             s.Game().LevelCompleted();
                                             // Frames pass without CanSkipLevelCompleted, so the
                                             // text is still off when the restart comes.
                                             s.Frames(3);
                                         }},
                      InPlaceRestartCase{"LevelCompletedAfterItLetsTapsThrough",
                                         [](TapScene& s) {
                                             s.Game().LevelCompleted();
                                             s.Frame();
                                             s.Button().CanSkipLevelCompleted();
                                         }},
                      InPlaceRestartCase{"GameOver",
                                         [](TapScene& s) {
                                             s.Game().GameOver();
                                             s.Frame();
                                         }},
                      InPlaceRestartCase{"Play", [](TapScene& s) { s.Frames(3); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GameScreenButtonPhases, LevelCompletedIsLeftOnlyAfterCanSkipLevelCompleted) {
    TapScene scene(SceneConfig{.delayBeforeCanRestart = 0.0f});
    scene.Boot();
    scene.StartWithTap();
    scene.Game().LevelCompleted();
    // The restart delay is zero, so these frames show that waiting alone does not open the screen
    // to taps.
    scene.Frames(5);
    EXPECT_FALSE(scene.TapText().RaycastTarget());
    scene.Tap(540, 900);
    EXPECT_EQ(scene.SceneLoads(), 0);

    scene.Button().CanSkipLevelCompleted();
    EXPECT_TRUE(scene.Button().handleRestart);
    EXPECT_TRUE(scene.TapText().RaycastTarget());
    scene.Tap(540, 900);
    EXPECT_EQ(scene.SceneLoads(), 1);
}

TEST(GameScreenButtonPhases, WithoutHandleRestartTheTapDoesNotRestart) {
    TapScene scene(SceneConfig{.delayBeforeCanRestart = 0.0f});
    scene.Boot();
    scene.StartWithTap();
    scene.Game().GameOver();
    scene.Frame();
    // GameOver turns the flag on, so it has to be cleared afterwards; a value set earlier would be
    // overwritten.
    scene.Button().handleRestart = false;
    scene.Tap(540, 900);
    EXPECT_EQ(scene.SceneLoads(), 0);
}

// --- Single instance ----------------------------------------------------------------------

// The session logs its moves through the kit log, whose gate reads the settings asset.
TEST(GameScreenButtonWithUnreadableSettings, TheGameIsPlayedThroughAndOneErrorNamesTheAsset) {
    testing_support::TempDir assets("unreadable-settings");
    // The value after the colon is missing, so the file exists but cannot be parsed.
    assets.Write("KivSetting.json", R"({"m_showKivGameKitLogInBuild": )");
    // The folder is declared before the scene and so outlives the runtime that reads from it.
    TapScene scene(SceneConfig{.delayBeforeCanRestart = 0.0f, .assets = assets.Path()});
    scene.Boot();
    scene.StartWithTap();
    scene.Game().GameOver();
    scene.Frame();
    scene.Tap(540, 900);
    EXPECT_EQ(scene.SceneLoads(), 1);
    scene.StartWithTap();
    scene.Game().LevelCompleted();
    EXPECT_EQ(scene.State(), EGameState::LevelCompleted);

    // The session starts, ends, reloads and completes a level, yet one error is allowed in total:
    // the failure is reported once, not for each logged move or scene load. The capture is built
    // before the runtime, so errors from its start count too.
    const auto errors = scene.Log().Messages(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find("\"KivSetting\""), std::string::npos) << errors[0];
}

TEST(GameScreenButtonInstance, ASecondOneRemovesItsOwnObject) {
    TapScene scene;
    scene.Boot();
    GameScreenButton* first = GameScreenButton::Instance();
    auto& extra = scene.Rt().GetWorld().CreateObject("SecondTap");
    extra.AddComponent<engine::Text>();
    extra.AddComponent<GameScreenButton>();
    // The Ref turns false once the object is destroyed, where a plain pointer would dangle.
    engine::Ref<engine::GameObject> extraRef(&extra);

    EventCounter down(GameScreenButton::onDown);
    scene.Tap(540, 900);  // the duplicate does not poll in its last frame
    EXPECT_FALSE(extraRef);
    EXPECT_EQ(GameScreenButton::Instance(), first);
    // Two polling buttons would each fire the static event for the same press and make this 2.
    EXPECT_EQ(down.count, 1);
}

TEST(GameScreenButtonInstance, GivenUpWhenDestroyed) {
    {
        TapScene scene;
        scene.Boot();
        ASSERT_NE(GameScreenButton::Instance(), nullptr);
        scene.Rt().GetWorld().Destroy(scene.Button().GetGameObject());
        scene.Frame();
        EXPECT_EQ(GameScreenButton::Instance(), nullptr);
    }
    // The runtime is gone here. The static instance must still be null, or the next scene's button
    // would take itself for a duplicate.
    EXPECT_EQ(GameScreenButton::Instance(), nullptr);
}

}  // namespace
