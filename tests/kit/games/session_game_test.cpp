// Game: guards of the transitions, timers and CanRestart, the single instance, and what each
// restart mode does to the session and the scene.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <ostream>

#include "kit/games/call_first_load_game_on_last_awake.h"
#include "kit/games/game.h"
#include "kit/games/level_manager.h"
#include "kit/services/kiv_rating_manager.h"
#include "platform/log/log.h"
#include "platform/packages/rate_prompt.h"
#include "platform/prefs/preference_store.h"
#include "platform/random/random.h"
#include "session_test_support.h"
#include "support/test_support.h"

using kit::EGameRestartMode;
using kit::EGameState;
using kit::Game;
using session_test::Journal;
using session_test::RecordingBehaviour;

namespace {

// --- Transitions and timers on a Game created in the live world ----------------------------

class GameSession : public session_test::SessionTest {
protected:
    // The Game and the behaviour live in the running world without a scene of their own. The
    // behaviour writes its hooks to the shared journal with the prefix "A.", next to the entries
    // of the Game's events.
    Game& game = Spawn<Game>("Game");
    RecordingBehaviour& a = Spawn<RecordingBehaviour>("A", &journal, "A");

    // The journal is cleared after the first load so that each test sees just the calls it causes
    // itself.
    void SetUp() override {
        Step();  // Game starts receiving its per-frame step
        game.CallFirstLoadGame();
        journal.clear();
    }
};

TEST_F(GameSession, PropertiesFollowTheFlags) {
    EXPECT_EQ(game.State(), EGameState::Main);
    EXPECT_TRUE(game.IsCover());
    EXPECT_FALSE(game.IsGamePlay());
    EXPECT_TRUE(game.IsGameLoadedAtLeastOnce());

    game.GameStart();
    EXPECT_EQ(game.State(), EGameState::Play);
    EXPECT_TRUE(game.IsGamePlay());
    EXPECT_TRUE(game.IsGamePlayOrLevelCompleted());
    EXPECT_FALSE(game.IsCover());

    game.GameOver();
    EXPECT_EQ(game.State(), EGameState::GameOver);
    EXPECT_TRUE(game.IsGameOver());
    EXPECT_FALSE(game.IsGamePlay());
    EXPECT_FALSE(game.IsGamePlayOrLevelCompleted());
}

// Six calls give three lines because the second call of each pair is ignored. The completion after
// the game over is a real transition and is logged. Other information lines may be captured too,
// hence the filter.
TEST_F(GameSession, TransitionsAreWrittenToTheKitLogOncePerAcceptedCall) {
    // The build's kit settings let kit information lines through.
    engine::LogCapture log;
    game.GameStart();
    game.GameStart();
    game.GameOver();
    game.GameOver();
    game.LevelCompleted();
    game.LevelCompleted();
    std::vector<std::string> lines;
    for (const auto& m : log.Messages(engine::LogLevel::Info))
        if (m.find("Game::") != std::string::npos) lines.push_back(m);
    EXPECT_EQ(lines, (std::vector<std::string>{"[KIV GAME KIT] :: Game::GameStart",
                                               "[KIV GAME KIT] :: Game::GameOver",
                                               "[KIV GAME KIT] :: Game::LevelCompleted"}));
}

// Once the level is completed, none of these calls may run a hook or queue a scene load. The last
// one finds no delayed restart waiting for it.
TEST_F(GameSession, RepeatedCallsInTheWrongStateAreIgnored) {
    game.GameStart();
    game.LevelCompleted();
    journal.clear();

    game.GameStart();
    game.LevelCompleted();
    game.GameOver();
    game.CallFirstLoadGame();
    game.ForceLoadGameHard();
    EXPECT_EQ(journal, Journal{});
    EXPECT_EQ(game.State(), EGameState::LevelCompleted);
    EXPECT_FALSE(rt.Scenes().HasPendingLoad());
}

// Being started and being over are kept apart. The late start runs its hooks and raises the state
// change, but the state it reports is still GameOver. The journal also fixes the order: behaviours
// first, then the Game's event, then the state change.
TEST_F(GameSession, GameOverBeforeStartIsAcceptedAndALaterStartStillRuns) {
    game.GameOver();
    EXPECT_EQ(game.State(), EGameState::GameOver);
    EXPECT_FALSE(game.IsGameStarted());
    journal.clear();

    game.GameStart();
    EXPECT_EQ(journal,
              (Journal{"A.OnGameStart", "Game.OnGameStart", "Game.OnGameStateChange(GameOver)"}));
    EXPECT_TRUE(game.IsGameStarted());
    EXPECT_EQ(game.State(), EGameState::GameOver);
}

// At 1/60 s a frame, four frames are about 0.067 s, short of the default delay of 0.1 s. Three
// more bring the game-over timer to about 0.117 s while the completion timer is at 0.05 s, so the
// completion must not restart the first timer.
TEST_F(GameSession, LevelCompletedAfterGameOverWinsAndBothTimersRun) {
    game.GameStart();
    game.GameOver();
    Step(4);
    EXPECT_FALSE(game.CanRestart());
    game.LevelCompleted();
    EXPECT_EQ(game.State(), EGameState::LevelCompleted);
    EXPECT_TRUE(game.IsGamePlayOrLevelCompleted());
    // 7 frames on the game-over timer, 3 on the completion timer: the first one allows it.
    Step(3);
    EXPECT_TRUE(game.CanRestart());
}

// Three frames pass before, during and after play, and the middle three alone are counted. The
// in-place restart keeps this Game alive, so the reset can be read from the same object.
TEST_F(GameSession, PlayTimeCountsOnlyDuringPlayAndResetsAtTheNextLoad) {
    Step(3);
    EXPECT_EQ(game.PlayTime(), 0.0f);
    game.GameStart();
    Step(3);
    EXPECT_NEAR(game.PlayTime(), 3.0 / 60, 1e-5);
    game.GameOver();
    Step(3);
    EXPECT_NEAR(game.PlayTime(), 3.0 / 60, 1e-5);

    game.restartMode = EGameRestartMode::ManageRestart;
    game.Restart();
    EXPECT_EQ(game.PlayTime(), 0.0f);
    EXPECT_FALSE(game.CanRestart());
}

// With a scale of 0 the frames still run but carry no scaled time, so ten of them add nothing to
// the play time.
TEST_F(GameSession, TimersFollowTheTimeScale) {
    game.GameStart();
    rt.Time().SetTimeScale(0.0f);
    Step(10);
    EXPECT_EQ(game.PlayTime(), 0.0f);
    rt.Time().SetTimeScale(1.0f);
}

struct RestartDelayCase {
    const char* name;
    float delay;
    bool completed;  // level completed instead of game over
    int frames;      // frames of 1/60 s on the end state
    bool canRestart;
};
std::ostream& operator<<(std::ostream& os, const RestartDelayCase& c) { return os << c.name; }

class CanRestartTiming : public GameSession,
                         public ::testing::WithParamInterface<RestartDelayCase> {};

// The frames spent in play come first to show that they do not count towards the delay, which runs
// from the moment the end state is reached.
TEST_P(CanRestartTiming, WaitsForTheDelayOnTheEndState) {
    const auto& c = GetParam();
    game.delayBeforeCanRestart = c.delay;
    game.GameStart();
    Step(3);
    EXPECT_FALSE(game.CanRestart()) << "never during play";
    if (c.completed)
        game.LevelCompleted();
    else
        game.GameOver();
    Step(c.frames);
    EXPECT_EQ(game.CanRestart(), c.canRestart);
}

// Five frames are about 0.083 s and seven about 0.117 s, one on each side of the 0.1 s delay. Six
// would add up to the delay itself, where float rounding decides. A delay of zero allows the
// restart before any frame has passed.
INSTANTIATE_TEST_SUITE_P(
    Cases, CanRestartTiming,
    ::testing::Values(RestartDelayCase{"DefaultAtOnce", 0.1f, false, 0, false},
                      RestartDelayCase{"DefaultAfter5Frames", 0.1f, false, 5, false},
                      RestartDelayCase{"DefaultAfter7Frames", 0.1f, false, 7, true},
                      RestartDelayCase{"DefaultCompletedAfter5Frames", 0.1f, true, 5, false},
                      RestartDelayCase{"DefaultCompletedAfter7Frames", 0.1f, true, 7, true},
                      RestartDelayCase{"ZeroAtOnce", 0.0f, false, 0, true},
                      RestartDelayCase{"ZeroCompletedAtOnce", 0.0f, true, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// This fixture spawns no rating manager. The end event as the last journal entry shows that the
// completion ran through to its final step without one.
TEST_F(GameSession, CompletionWithoutARatingManagerStillFinishes) {
    game.GameStart();
    journal.clear();
    game.LevelCompleted();
    EXPECT_EQ(journal.back(), "Game.OnLevelCompletedEnd");
}

// The count is compared with its value before the game over, so earlier events do not matter. The
// game over adds nothing, and the repeated completion is ignored before it can count again.
TEST_F(GameSession, EachCompletionCountsOneSuccessfulGameForTheRatingPrompt) {
    engine::RatePrompt& prompt = testing_support::InstallPackages(rt).ratePrompt;
    Spawn<kit::KivRatingManager>("Rating");
    const int before = prompt.CustomEventCount();
    game.GameOver();
    EXPECT_EQ(prompt.CustomEventCount(), before);
    game.LevelCompleted();
    game.LevelCompleted();  // ignored
    EXPECT_EQ(prompt.CustomEventCount(), before + 1);
}

// The child shows that the whole object is removed and not just the extra component. The removal
// happens at the next step, but the first Game is the instance all along.
TEST_F(GameSession, SecondGameRemovesItsOwnObjectAndTheFirstStaysInCharge) {
    engine::GameObject& other = rt.GetWorld().CreateObject("OtherGame");
    other.AddComponent<Game>();
    engine::GameObject& sibling = other.CreateChild("Child");
    engine::Ref<engine::GameObject> otherRef(&other), siblingRef(&sibling);
    EXPECT_EQ(Game::Instance(), &game);
    Step();
    EXPECT_FALSE(otherRef);
    EXPECT_FALSE(siblingRef);
    EXPECT_EQ(Game::Instance(), &game);
}

// The game reference dangles after the step, so the check goes through the static accessor.
TEST_F(GameSession, InstanceIsGivenUpWhenTheGameGoes) {
    engine::Destroy(game.GetGameObject());
    Step();
    EXPECT_EQ(Game::Instance(), nullptr);
}

// --- Restart modes across scenes ------------------------------------------------------------

class RestartModes : public session_test::SessionTest {
protected:
    // Scenes 0..count-1 named "Scene<i>", each with Game, LevelManager, a behaviour and a
    // first-load trigger.
    void BuildScenes(int count, EGameRestartMode mode) {
        // The builder runs at each load of its scene, long after this loop has ended, so the mode
        // and the index are captured by value. The index in the behaviour's name tells the journal
        // entries of different scenes apart.
        for (int i = 0; i < count; ++i)
            AddScene(fmt::format("Scene{}", i), [this, mode, i](Roots& roots) {
                Game& g = NewRoot(roots, "Game").AddComponent<Game>();
                g.restartMode = mode;
                g.delayBeforeCanRestart = 0.0f;
                NewRoot(roots, "Levels").AddComponent<kit::LevelManager>();
                NewRoot(roots, "A")
                    .AddComponent<RecordingBehaviour>(&journal, fmt::format("A{}", i));
                NewRoot(roots, "Trigger").AddComponent<kit::CallFirstLoadGame_OnLastAwake>();
            });
    }

    int ActiveIndex() { return rt.Scenes().ActiveScene().buildIndex; }
    // Gives 0 both for a missing key and for a stored 0; a test that has to tell them apart asks
    // HasKey.
    int LoopScene() { return rt.Prefs().GetInt("LoopScene", 0); }

    // Repeats the draw expected of the Game: seed, then one value from 0 up to but not including
    // count. The generator's state is put back, so working out the expected scene does not disturb
    // the test.
    static int SeededDraw(int seed, int count) {
        auto saved = engine::Random::GetState();
        engine::Random::InitState(seed);
        int value = engine::Random::Range(0, count);
        engine::Random::SetState(saved);
        return value;
    }
};

// Restart ends the load at once but only queues the scene, so the first Game can still be checked
// before the step. After it that pointer is dead and the instance is the reloaded scene's Game.
TEST_F(RestartModes, HardSceneReloadEndsTheLoadAndReloadsTheActiveSceneByName) {
    BuildScenes(3, EGameRestartMode::HardSceneReload);
    ASSERT_TRUE(rt.Boot("Scene1"));
    Game* first = Game::Instance();
    first->GameOver();
    journal.clear();

    first->Restart();
    EXPECT_EQ(journal, (Journal{"A1.OnLoadGameEnd(true)", "Game.OnLoadGameEnd(true)"}));
    EXPECT_FALSE(first->IsGameStarted());
    Step();
    EXPECT_EQ(rt.Scenes().ActiveScene().name, "Scene1");
    // Boot does not count as a load, so the reload is the first.
    EXPECT_EQ(rt.Scenes().LoadCount(), 1);
    ASSERT_NE(Game::Instance(), nullptr);
    EXPECT_TRUE(Game::Instance()->IsGameLoadedAtLeastOnce());
}

// The same Game pointer and a load count of 0 show that no scene was replaced; the session alone
// goes back to its starting state.
TEST_F(RestartModes, ManageRestartReloadsInPlace) {
    BuildScenes(2, EGameRestartMode::ManageRestart);
    ASSERT_TRUE(rt.Boot("Scene0"));
    Game* game = Game::Instance();
    game->GameStart();
    game->LevelCompleted();
    game->Restart();
    Step();
    EXPECT_EQ(Game::Instance(), game);
    EXPECT_EQ(rt.Scenes().LoadCount(), 0);
    EXPECT_EQ(game->State(), EGameState::Main);
    EXPECT_FALSE(game->IsGameStarted());
}

// A completion is accepted without a start, and it is what makes this mode move on from scene 1 to
// scene 2.
TEST_F(RestartModes, NextSceneAfterACompletionLoadsTheFollowingBuildIndex) {
    BuildScenes(3, EGameRestartMode::NextScene);
    ASSERT_TRUE(rt.Boot("Scene1"));
    Game::Instance()->LevelCompleted();
    journal.clear();
    Game::Instance()->Restart();
    EXPECT_EQ(journal, (Journal{"A1.OnLoadGameEnd(true)", "Game.OnLoadGameEnd(true)"}));
    Step();
    EXPECT_EQ(ActiveIndex(), 2);
    EXPECT_EQ(LoopScene(), 0);
    // The helper would read 0 for a stored 0 too, so this checks that nothing was written.
    EXPECT_FALSE(rt.Prefs().HasKey("LoopScene"));
}

// Scene3 is the last of four, so there is no following index. The completion raises the level from
// 6 to 7 before the restart, so the draw is seeded with 7 and picks among all four scenes, 0 to 3.
TEST_F(RestartModes, NextSceneFromTheLastSceneLoopsAndDrawsWithTheAdvancedLevel) {
    BuildScenes(4, EGameRestartMode::NextScene);
    rt.Prefs().SetInt("KivGame_Level", 6);
    ASSERT_TRUE(rt.Boot("Scene3"));
    Game::Instance()->LevelCompleted();  // Level becomes 7
    ASSERT_EQ(kit::LevelManager::Level(), 7);

    // Gives the generator a known state before the restart, which must leave it exactly as it was.
    engine::Random::InitState(12345);
    const auto before = engine::Random::GetState();
    Game::Instance()->Restart();
    EXPECT_EQ(engine::Random::GetState(), before) << "the draw restores the generator";
    EXPECT_EQ(LoopScene(), 1);
    Step();
    EXPECT_EQ(ActiveIndex(), SeededDraw(7, 4));
}

// Neither starting scene is the last, so without the stored loop flag they would lead on to 2 and
// 3. The level is set again in each round because the completion leaves it at 11; both draws are
// then seeded with 11 and must agree.
TEST_F(RestartModes, OnceLoopedEveryNextSceneIsDrawnAndTheSameLevelLeadsToTheSameScene) {
    BuildScenes(5, EGameRestartMode::NextScene);
    rt.Prefs().SetInt("LoopScene", 1);
    std::vector<int> reached;
    for (int round = 0; round < 2; ++round) {
        rt.Prefs().SetInt("KivGame_Level", 10);
        ASSERT_TRUE(round == 0 ? rt.Boot("Scene1") : rt.Boot("Scene2"));
        Game::Instance()->LevelCompleted();
        Game::Instance()->Restart();
        Step();
        reached.push_back(ActiveIndex());
    }
    EXPECT_EQ(reached, (std::vector<int>{SeededDraw(11, 5), SeededDraw(11, 5)}));
}

// The game over leaves nothing completed, so the mode falls back to the active scene even though
// Scene2 is the last one.
TEST_F(RestartModes, NextSceneWithoutACompletionReloadsTheSameScene) {
    BuildScenes(3, EGameRestartMode::NextScene);
    ASSERT_TRUE(rt.Boot("Scene2"));
    Game::Instance()->GameOver();
    journal.clear();
    Game::Instance()->Restart();
    EXPECT_EQ(journal, (Journal{"A2.OnLoadGameEnd(true)", "Game.OnLoadGameEnd(true)"}));
    Step();
    EXPECT_EQ(ActiveIndex(), 2);
    EXPECT_EQ(LoopScene(), 0) << "only a completion from the last scene sets the loop";
}

// Here Restart only arms the reload: three frames later no hook has run and the same Game is still
// over. ForceLoadGameHard then ends the load and queues the scene, and it disarms the reload, so
// calling it again does nothing. The game pointer is valid until the step that performs the load.
TEST_F(RestartModes, DelayedReloadWaitsForForceLoadGameHard) {
    BuildScenes(2, EGameRestartMode::HardSceneReloadWithDelay);
    ASSERT_TRUE(rt.Boot("Scene1"));
    Step();
    Game* game = Game::Instance();
    game->ForceLoadGameHard();  // nothing armed yet
    EXPECT_FALSE(rt.Scenes().HasPendingLoad());
    game->GameOver();
    journal.clear();

    game->Restart();
    Step(3);
    EXPECT_EQ(journal, Journal{});
    EXPECT_EQ(Game::Instance(), game);
    EXPECT_EQ(game->State(), EGameState::GameOver);

    game->ForceLoadGameHard();
    EXPECT_EQ(journal, (Journal{"A1.OnLoadGameEnd(true)", "Game.OnLoadGameEnd(true)"}));
    EXPECT_TRUE(rt.Scenes().HasPendingLoad());
    journal.clear();
    game->ForceLoadGameHard();  // the armed reload was used up
    EXPECT_EQ(journal, Journal{});
    Step();
    EXPECT_EQ(rt.Scenes().LoadCount(), 1);
    EXPECT_EQ(ActiveIndex(), 1);
}

// The journal must be empty before the step. After it the new scene may add entries of its own, so
// the second check looks for the load end alone.
TEST_F(RestartModes, ReloadGameLoadsTheSceneWithoutEndingTheLoad) {
    BuildScenes(2, EGameRestartMode::ManageRestart);
    ASSERT_TRUE(rt.Boot("Scene1"));
    Game::Instance()->GameStart();
    journal.clear();
    Game::Instance()->ReloadGame();
    EXPECT_EQ(journal, Journal{});
    Step();
    EXPECT_EQ(Only("A1.OnLoadGameEnd"), Journal{});
    EXPECT_EQ(ActiveIndex(), 1);
    EXPECT_EQ(rt.Scenes().LoadCount(), 1);
}

// The order matters, because a restart in this mode without a completion would load Scene0 again.
// The level going from 0 to 1 shows that the completion ran once.
TEST_F(RestartModes, LevelCompletedRestartCompletesThenRestarts) {
    BuildScenes(3, EGameRestartMode::NextScene);
    ASSERT_TRUE(rt.Boot("Scene0"));
    Game::Instance()->GameStart();
    Game::Instance()->LevelCompletedRestart();
    Step();
    EXPECT_EQ(ActiveIndex(), 1);
    EXPECT_EQ(kit::LevelManager::Level(), 1);
}

}  // namespace
