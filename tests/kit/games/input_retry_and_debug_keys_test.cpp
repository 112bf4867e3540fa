// GameRetry (a button that restarts at once) and SimulateGame (debug keys that end the play).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "kit/games/call_first_load_game_on_last_awake.h"
#include "kit/games/game.h"
#include "kit/games/game_retry.h"
#include "kit/games/simulate_game.h"
#include "platform/log/log.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "support/test_support.h"

namespace {

using kit::EGameState;

// Builds a small scene with a Game, the debug keys and a retry object. Tests call BootWith()
// first, since Game() dereferences an instance that exists only once the scene is up.
class RetryAndKeysTest : public ::testing::Test {
protected:
    void BootWith(bool retryHasButton) {
        rt->Scenes().AddToBuild("Level", [retryHasButton] {
            std::vector<std::unique_ptr<engine::GameObject>> roots;
            auto game = std::make_unique<engine::GameObject>("Game");
            // Restarting in place keeps the same Game, so pointers to components stay good across
            // a restart.
            game->AddComponent<kit::Game>().restartMode = kit::EGameRestartMode::ManageRestart;
            game->AddComponent<kit::CallFirstLoadGame_OnLastAwake>();
            game->AddComponent<kit::SimulateGame>();
            roots.push_back(std::move(game));

            // A small button in the lower left corner.
            auto retry = std::make_unique<engine::GameObject>("Retry");
            auto& rect = retry->AddComponent<engine::UIRect>();
            // Both anchors sit on the corner, so the offsets are the rectangle itself: x from 0 to
            // 200 and y from 0 to 100.
            rect.SetAnchors({0, 0}, {0, 0});
            rect.SetOffsets({0, 0}, {200, 100});
            retry->AddComponent<engine::Text>();
            if (retryHasButton) retry->AddComponent<engine::Button>();
            retry->AddComponent<kit::GameRetry>();
            roots.push_back(std::move(retry));
            return roots;
        });
        // A failed ASSERT leaves only this helper; the calling test would carry on.
        ASSERT_TRUE(rt->Boot("Level"));
        Frame();
    }
    void Frame() { rt->Step(1.0 / 60); }
    void Click(float x, float y) {
        rt->GetInput().PointerDown({x, y});
        Frame();
        rt->GetInput().PointerUp({x, y});
        Frame();
    }
    void Key(engine::KeyCode key) {
        rt->GetInput().KeyDown(key);
        Frame();
        // The key is released in a frame of its own, so the next Key() is a new press.
        rt->GetInput().KeyUp(key);
        Frame();
    }
    kit::Game& Game() { return *kit::Game::Instance(); }

    // Declared before the runtime, so it captures from the runtime's construction until after its
    // destruction.
    engine::LogCapture log;
    std::unique_ptr<engine::Runtime> rt =
        std::make_unique<engine::Runtime>(testing_support::Options());
};

TEST_F(RetryAndKeysTest, RetryClickRestartsWithoutWaitingForTheDelay) {
    BootWith(true);
    // 100 s cannot pass in the few frames of this test, so a restart proves that the retry button
    // skips the delay.
    Game().delayBeforeCanRestart = 100.0f;
    Game().GameStart();
    Game().GameOver();
    ASSERT_FALSE(Game().CanRestart());

    // (500, 900) is outside the 200 x 100 rectangle, while (100, 50) is its centre.
    Click(500, 900);  // beside the button
    EXPECT_EQ(Game().State(), EGameState::GameOver);
    Click(100, 50);
    EXPECT_EQ(Game().State(), EGameState::Main);
}

TEST_F(RetryAndKeysTest, RetryTakesItsButtonBeforeTheFirstFrame) {
    BootWith(true);
    auto* retry = rt->GetWorld().Find("Retry")->GetComponent<kit::GameRetry>();
    EXPECT_EQ(retry->m_button.Get(), retry->GetComponent<engine::Button>());
}

TEST_F(RetryAndKeysTest, RetryWithoutAButtonReportsItAndDoesNothing) {
    BootWith(false);
    // The report comes during boot. The click then lands inside the rectangle, and the state must
    // stay as it is.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "GameRetry needs a Button"));
    Game().GameOver();
    Click(100, 50);
    EXPECT_EQ(Game().State(), EGameState::GameOver);
}

TEST_F(RetryAndKeysTest, DebugKeysCompleteOrFailTheLevel) {
    BootWith(true);
    auto* keys = rt->GetWorld().Find("Game")->GetComponent<kit::SimulateGame>();
    EXPECT_EQ(keys->InputLevelCompleted, engine::KeyCode::V);
    EXPECT_EQ(keys->InputLevelGameOver, engine::KeyCode::L);

    // A key with no binding changes nothing.
    Key(engine::KeyCode::A);
    EXPECT_EQ(Game().State(), EGameState::Main);
    // The keys do not require Play: L works from the title and V from the game over screen.
    Key(engine::KeyCode::L);
    EXPECT_EQ(Game().State(), EGameState::GameOver);
    Key(engine::KeyCode::V);
    EXPECT_EQ(Game().State(), EGameState::LevelCompleted);
}

TEST_F(RetryAndKeysTest, DebugKeysFollowTheirSettings) {
    BootWith(true);
    auto* keys = rt->GetWorld().Find("Game")->GetComponent<kit::SimulateGame>();
    // Changed after boot, so the component has to read its fields when a key is pressed; the old L
    // and V must stop working too.
    keys->InputLevelCompleted = engine::KeyCode::F1;
    keys->InputLevelGameOver = engine::KeyCode::F2;
    Key(engine::KeyCode::L);
    Key(engine::KeyCode::V);
    EXPECT_EQ(Game().State(), EGameState::Main);
    Key(engine::KeyCode::F1);
    EXPECT_EQ(Game().State(), EGameState::LevelCompleted);
}

}  // namespace
