// The kit's sample scene, played in process on the game's own assets: each session state shows
// its screen with localised texts and the level label, the level-completed screen lets the
// player tap on once its instruction has faded in, the haptics toggle works, and the debug
// menu opens with its key and switches the level.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "analytics/analytics_context.h"
#include "analytics/analytics_event.h"
#include "analytics/analytics_settings.h"
#include "app/built_in.h"
#include "app/game_run.h"
#include "kit/games/game.h"
#include "kit/games/level_manager.h"
#include "kit/services/haptic_manager.h"
#include "kit/services/localization.h"
#include "platform/app/application.h"
#include "platform/input/key_code.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "support/test_support.h"
#include "ui/debug/fps_viewer.h"
#include "ui/debug/kvt_debugger_behavior.h"

namespace {

using kit::EGameState;

// Drives the game one fixed frame at a time, so a test decides exactly how much game time passes
// between an input and its check. SetUp has already launched an English game when a test body
// starts; input helpers queue pointer or key changes and step the runtime, and lookup helpers read
// the resulting scene by path. Objects belong to the currently loaded scene, so references to them
// must not be used after a reload or another Launch.
class KitDemoScreens : public ::testing::Test {
protected:
    static constexpr const char* kCanvas = "GameScreens/Canvas/";

    void SetUp() override { Launch(engine::SystemLanguage::English); }
    void TearDown() override { runtime.reset(); }

    // A fresh launch on the game's assets, its device in `language`, on the title of KitDemo.
    void Launch(engine::SystemLanguage language) {
        // The old runtime goes first; otherwise make_unique would build the new one while the old
        // one still lived on the same data folder.
        runtime.reset();
        runtime =
            std::make_unique<engine::Runtime>(testing_support::Options({.dataDir = data.Path()}));
        // Analytics records go nowhere: no event files are written for this run, and play time
        // and session length move only when a test ticks them.
        analytics::AnalyticsSettings settings = analytics::DefaultAnalyticsSettings();
        settings.sink = [](const analytics::AnalyticsEvent&) {};
        settings.sessionTimerPeriod = std::chrono::milliseconds(0);
        analytics::AnalyticsContext::Install(*runtime, std::move(settings));
        // Set before Boot, so the scene's first texts are already written in this language.
        runtime->App().SetSystemLanguage(language);
        app::RegisterAllComponents(runtime->Components());
        app::InstallRuntimeServices(*runtime);
        app::RegisterBuiltInScenes(*runtime);
        runtime->GetInput().PointerMove({540, 960});
        // A failed assertion leaves only Launch. When SetUp made the call, gtest then skips the
        // test body.
        ASSERT_TRUE(runtime->Boot("KitDemo"));
        // Labels are written in a scene's first frame, so tests can read them as soon as Launch
        // returns.
        Frame();
    }

    void Frame() { runtime->Step(1.0 / 60.0); }
    // Adding 0.5 rounds to the nearest frame, so a product just under a whole number does not lose
    // one: 0.6 seconds gives 36 frames, 0.5 gives 30.
    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) Frame();
    }
    // Press and release each get a frame of their own, so a tap advances the game by two frames.
    void Tap(float x = 540, float y = 960) {
        runtime->GetInput().PointerDown({x, y});
        Frame();
        runtime->GetInput().PointerUp({x, y});
        Frame();
    }
    // The release is queued after the frame and is first seen by the next one, so a key press
    // advances the game by one frame only.
    void Key(engine::KeyCode key) {
        runtime->GetInput().KeyDown(key);
        Frame();
        runtime->GetInput().KeyUp(key);
    }

    // Throws instead of returning null, so a wrong path fails the test with the path in its
    // message.
    engine::GameObject& Object(const std::string& path) const {
        engine::GameObject* o = runtime->GetWorld().Find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    engine::GameObject& Screen(const std::string& name) const { return Object(kCanvas + name); }
    // The object must carry a Text component, as the pointer is used unchecked.
    std::string Label(const std::string& path) const {
        return Object(kCanvas + path).GetComponent<engine::Text>()->GetText();
    }
    // The screen objects that are active, in canvas order.
    std::vector<std::string> ActiveScreens() const {
        // All four screens must exist even while inactive, because Screen throws for a missing
        // one.
        std::vector<std::string> out;
        for (const char* name :
             {"TitleScreen", "InGameScreen", "GameOverScreen", "LevelCompletedScreen"})
            if (Screen(name).ActiveSelf()) out.push_back(name);
        return out;
    }
    EGameState State() const { return kit::Game::Instance()->State(); }

    engine::LogCapture log;
    // Declared before the runtime and so destroyed after it. A second Launch within a test reuses
    // this folder, along with any progress saved there.
    testing_support::TempDir data{"kit-demo-screens"};
    std::unique_ptr<engine::Runtime> runtime;
};

using Screens = std::vector<std::string>;

TEST_F(KitDemoScreens, EachStateShowsItsScreenWithItsTexts) {
    EXPECT_EQ(ActiveScreens(), Screens{"TitleScreen"});
    EXPECT_EQ(Label("TitleScreen/GameTitle"), "CROWD RUNNER");
    EXPECT_EQ(Label("TitleScreen/LevelLabel"), "LEVEL 01");
    EXPECT_EQ(Label("TitleScreen/TapToPlay"), "TAP TO PLAY");

    Tap();
    ASSERT_EQ(State(), EGameState::Play);
    EXPECT_EQ(ActiveScreens(), Screens{"InGameScreen"});
    EXPECT_EQ(Label("InGameScreen/LevelLabel"), "LEVEL 01");

    Key(engine::KeyCode::L);
    ASSERT_EQ(State(), EGameState::GameOver);
    EXPECT_EQ(ActiveScreens(), Screens{"GameOverScreen"});
    // The screen itself is active at once, but its content appears only later, within the next 30
    // frames.
    EXPECT_FALSE(Object(std::string(kCanvas) + "GameOverScreen/Content").ActiveSelf());
    Run(0.5);
    EXPECT_TRUE(Object(std::string(kCanvas) + "GameOverScreen/Content").ActiveSelf());
    EXPECT_EQ(Label("GameOverScreen/Content/Title"), "LEVEL FAILED!");
    EXPECT_EQ(Label("GameOverScreen/Content/TapToRetry"), "TAP TO RETRY");
    EXPECT_TRUE(log.Messages(engine::LogLevel::Error).empty());
}

TEST_F(KitDemoScreens, TheCompletedLevelIsLeftByATapOnceItsInstructionHasFadedIn) {
    Tap();
    Key(engine::KeyCode::V);
    ASSERT_EQ(State(), EGameState::LevelCompleted);
    EXPECT_EQ(ActiveScreens(), Screens{"LevelCompletedScreen"});
    auto& instruction = *Object(std::string(kCanvas) + "LevelCompletedScreen/Content/TapToContinue")
                             .GetComponent<engine::CanvasGroup>();

    Run(0.6);
    EXPECT_EQ(Label("LevelCompletedScreen/Content/Title"), "LEVEL COMPLETED!");
    EXPECT_EQ(Label("LevelCompletedScreen/Content/TapToContinue"), "TAP TO CONTINUE");
    // About 37 frames, or 0.62 seconds, after the win the title can be read but the instruction is
    // still fading in.
    EXPECT_LT(instruction.Alpha(), 1.0f);
    Tap();
    EXPECT_EQ(State(), EGameState::LevelCompleted) << "no tap before the instruction is shown";

    // With the ignored tap's two frames this makes 69 frames since the win, about 1.15 seconds.
    Run(0.5);
    EXPECT_EQ(instruction.Alpha(), 1.0f);
    // Taken just before the tap, so the check counts only the load which that tap causes.
    int loads = runtime->Scenes().LoadCount();
    Tap();
    EXPECT_EQ(runtime->Scenes().LoadCount(), loads + 1);
    Frame();  // the reloaded scene's first frame writes its labels
    EXPECT_EQ(State(), EGameState::Main);
    EXPECT_EQ(Label("TitleScreen/LevelLabel"), "LEVEL 02");
    EXPECT_TRUE(log.Messages(engine::LogLevel::Error).empty());
}

TEST_F(KitDemoScreens, AFrenchDeviceGetsFrenchTexts) {
    // Replaces the English game from SetUp. Nothing was won there, so the level is still the
    // first.
    Launch(engine::SystemLanguage::French);
    EXPECT_EQ(Label("TitleScreen/LevelLabel"), "NIVEAU 01");
    EXPECT_EQ(Label("TitleScreen/TapToPlay"), "TOUCHEZ POUR JOUER");
    Tap();
    Key(engine::KeyCode::V);
    Run(1.0);
    EXPECT_EQ(Label("LevelCompletedScreen/Content/Title"), "NIVEAU TERMINÉ !");
    EXPECT_EQ(Label("LevelCompletedScreen/Content/TapToContinue"), "TOUCHEZ POUR CONTINUER");
}

TEST_F(KitDemoScreens, TheHapticsToggleOnTheTitleSwitchesHapticsAndItsIcon) {
    // This reference stays good through both taps because neither reloads the scene.
    auto& image = *Screen("TitleScreen/HapticToggle").GetComponent<engine::Image>();
    EXPECT_EQ(image.Sprite(), "icons/haptic_off") << "a fresh install starts with haptics off";
    // The toggle sits in the top slice, where a tap does not start the game.
    Tap(100, 1815);
    EXPECT_EQ(State(), EGameState::Main);
    EXPECT_TRUE(kit::HapticManager::HapticEnable());
    EXPECT_EQ(image.Sprite(), "icons/haptic_on");
    Tap(100, 1815);
    EXPECT_FALSE(kit::HapticManager::HapticEnable());
    EXPECT_EQ(image.Sprite(), "icons/haptic_off");
}

TEST_F(KitDemoScreens, TheMenuKeyOpensTheDebugMenuWhichSwitchesTheLevel) {
    Key(engine::KeyCode::F1);
    Frame();
    ui::KVTDebuggerBehavior* menu = ui::KVTDebuggerBehavior::Instance();
    ASSERT_NE(menu, nullptr);
    // The field counts from one, while LevelManager counts from zero.
    EXPECT_EQ(menu->m_textFieldLevel->GetText(), "1");
    EXPECT_EQ(Label("TitleScreen/LevelLabel"), "LEVEL 01");

    menu->m_enableFPS->Click();
    Frame();
    EXPECT_NE(ui::FPSViewer::Instance(), nullptr);

    // Typing 4 stores level 3, which the title then shows as LEVEL 04.
    menu->m_textFieldLevel->SetText("4");
    // The reload that follows destroys the menu, so the pointer must not be used after this frame.
    menu->m_buttonSwitchLevel->Click();
    Frame();
    EXPECT_EQ(kit::LevelManager::Level(), 3);
    EXPECT_EQ(ui::KVTDebuggerBehavior::Instance(), nullptr) << "the reload took the menu away";
    EXPECT_EQ(ui::FPSViewer::Instance(), nullptr);
    // The previous frame did the reload; this one lets the new scene write its labels.
    Frame();
    EXPECT_EQ(Label("TitleScreen/LevelLabel"), "LEVEL 04");
    EXPECT_TRUE(log.Messages(engine::LogLevel::Error).empty());
}

// The executable through every screen: game over, a retry, a completed level left by a tap,
// and the debug menu, without a single error line.
TEST(KitDemoRun, EveryScreenIsReachedWithoutAnError) {
    testing_support::TempDir dir("kit-demo-run");
    // The tap at 1.6 comes 0.6 seconds after the loss, when the game-over content is up. The one
    // at 3.5 comes a full second after the win, leaving the instruction time to fade in. No tap
    // follows it, so the run ends on the title.
    crtest::RunResult r = crtest::RunGame(
        "--headless --scene KitDemo --seconds 4.5 --data-dir " + dir.Path().string() +
            " --input \"0.5:down 0.55:up 1:key:L 1.6:down 1.65:up 2:down 2.05:up 2.5:key:V"
            " 3.5:down 3.55:up 4:key:F1\"",
        dir.Path() / "stderr.txt");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.summary["state"], "Main");
    EXPECT_EQ(r.summary["sceneLoads"], 2);
    // The folder starts empty and the script wins once, so the stored level goes from 0 to 1.
    EXPECT_EQ(r.summary["level"], 1);
    EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("[warning]"), std::string::npos) << r.err;
}

}  // namespace
