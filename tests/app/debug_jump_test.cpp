// The debug menu's jumps on the shipped scenes: "Go to level" and "Reset game" land on the
// scene of the level they store, as a fresh start with that level would, whatever level
// scene the menu was opened on; a refused level is said on the menu.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/game_run.h"
#include "app/game_setup.h"
#include "kit/games/level_manager.h"
#include "kit/services/localization.h"
#include "platform/input/key_code.h"
#include "platform/log/log.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "support/test_support.h"
#include "ui/debug/kvt_debugger_behavior.h"

namespace {

class DebugJump : public ::testing::Test {
protected:
    DebugJump()
        : setup_(app::GameSetup::Start(app::Options{}, app::GamePurpose::Report)),
          runtime_(&setup_->Runtime()) {}
    ~DebugJump() override { runtime_->Shutdown(); }

    void Frame() { runtime_->Step(app::kHeadlessStep); }
    void Boot(const std::string& scene) {
        ASSERT_TRUE(runtime_->Boot(scene));
        Frame();
    }
    ui::KVTDebuggerBehavior& OpenMenu() {
        runtime_->GetInput().KeyDown(engine::KeyCode::F1);
        Frame();
        runtime_->GetInput().KeyUp(engine::KeyCode::F1);
        Frame();
        ui::KVTDebuggerBehavior* menu = ui::KVTDebuggerBehavior::Instance();
        if (!menu) throw std::runtime_error("the debug menu did not open");
        return *menu;
    }
    std::string Scene() const { return runtime_->Scenes().ActiveScene().name; }
    std::string TitleLevelLabel() const {
        engine::GameObject* o =
            runtime_->GetWorld().Find("GameScreens/Canvas/TitleScreen/LevelLabel");
        if (!o) throw std::runtime_error("no level label on the title");
        return o->GetComponent<engine::Text>()->GetText();
    }

    engine::LogCapture log;
    std::unique_ptr<app::GameSetup> setup_;
    engine::Runtime* runtime_;
};

TEST_F(DebugJump, GoToLevelLoadsTheTypedLevelsScene) {
    struct Case {
        const char* from;
        const char* typed;
        const char* scene;
        const char* label;
    };
    const Case cases[] = {
        {"Level3", "7", "Level7", "LEVEL 07"},
        {"Level5", "1", "Level1", "LEVEL 01"},
        {"Level8", "2", "Level2", "LEVEL 02"},
        {"Level1", "8", "Level8", "LEVEL 08"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.typed);
        kit::LevelManager::SetLevel(0);
        Boot(c.from);
        ui::KVTDebuggerBehavior& menu = OpenMenu();
        menu.m_textFieldLevel->SetText(c.typed);
        menu.m_buttonSwitchLevel->Click();
        Frame();
        Frame();
        EXPECT_EQ(Scene(), c.scene);
        EXPECT_EQ(TitleLevelLabel(), c.label);
    }
}

TEST_F(DebugJump, ResetGameGoesBackToTheFirstLevelsScene) {
    kit::LevelManager::SetLevel(5);
    Boot("Level6");
    ui::KVTDebuggerBehavior& menu = OpenMenu();
    menu.m_buttonResetGame->Click();
    Frame();
    Frame();
    EXPECT_EQ(Scene(), "Level1");
    EXPECT_EQ(TitleLevelLabel(), "LEVEL 01");
}

TEST_F(DebugJump, ARefusedLevelIsSaidOnTheMenuInTheGamesLanguage) {
    Boot("Level3");
    ui::KVTDebuggerBehavior& menu = OpenMenu();
    engine::GameObject* message = menu.m_levelRefused.Get();
    ASSERT_NE(message, nullptr);
    EXPECT_FALSE(message->ActiveInHierarchy());
    menu.m_textFieldLevel->SetText("0");
    menu.m_buttonSwitchLevel->Click();
    Frame();
    EXPECT_EQ(Scene(), "Level3");
    ASSERT_TRUE(message->ActiveInHierarchy());
    EXPECT_EQ(message->GetComponent<engine::Text>()->GetText(),
              "Refused: type a level of 1 or more");
}

// The run the menu's jump was found wrong with: on Level5's title, the menu opened with its key
// and its untouched field (level 1) confirmed by a tap.
TEST(DebugJumpRun, TheJumpFromAnotherLevelsTitleEndsOnTheFirstLevel) {
    testing_support::TempDir dir("debug-jump-run");
    crtest::RunResult r =
        crtest::RunGame("--headless --scene Level5 --seconds 3 --data-dir " + dir.Path().string() +
                            " --input \"1:key:F1 1.5:down@540,956 1.55:up@540,956\"",
                        dir.Path() / "stderr.txt");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.summary["scene"], "Level1");
    EXPECT_EQ(r.summary["levelId"], "01");
}

}  // namespace
