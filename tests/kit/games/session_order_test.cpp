// Order of the behaviours' hooks and of Game's static events through a whole session: load,
// start, game over, level completed, the immediate start and the three first-load triggers.
#include <gtest/gtest.h>

#include "kit/games/call_first_load_game_on_last_awake.h"
#include "kit/games/call_first_load_game_on_start.h"
#include "kit/games/game.h"
#include "kit/games/level_manager.h"
#include "session_test_support.h"

using kit::EGameState;
using kit::Game;
using session_test::Journal;
using session_test::RecordingBehaviour;

namespace {

// Checks the exact order of session callbacks by comparing one shared journal with literal lists.
// The two behaviours and the fixture's listener on Game's static events write into that journal,
// so hooks and events appear in a single sequence. Tests boot a small scene, drive Game directly
// or by stepping a frame, and clear the journal between phases so that a list holds just its own
// phase. The trigger type passed to the boot helper decides whether the first load runs inside
// Boot or in the first frame.
class SessionOrder : public session_test::SessionTest {
protected:
    // A level scene: Game, two behaviours and a trigger of type Trigger.
    template <class Trigger>
    void BootLevel(std::function<void(Game&)> configure = {}) {
        // The builder stays in the build list and runs again when the scene is reloaded, after
        // this call has returned. It therefore holds its own copy of configure; a reference to the
        // parameter would dangle by then.
        AddScene("Level", [this, configure](Roots& roots) {
            Game& game = NewRoot(roots, "Game").AddComponent<Game>();
            if (configure) configure(game);
            NewRoot(roots, "A").AddComponent<RecordingBehaviour>(&journal, "A");
            NewRoot(roots, "B").AddComponent<RecordingBehaviour>(&journal, "B");
            NewRoot(roots, "Trigger").AddComponent<Trigger>();
        });
        ASSERT_TRUE(rt.Boot("Level"));
    }
};

TEST_F(SessionOrder, LoadStartAndGameOverReachBehavioursInOrderThenTheEvents) {
    BootLevel<kit::CallFirstLoadGame_OnLastAwake>();
    // The load entries are already here before any Step, because this trigger loads the game while
    // the scene is still waking, after A and B have woken.
    EXPECT_EQ(journal, (Journal{"A.OnAwake", "B.OnAwake", "A.OnLoadGame", "B.OnLoadGame",
                                "Game.OnLoadGame", "Game.OnGameStateChange(Main)"}));
    journal.clear();

    Step();
    // The full comparison also shows that the first frame does not load the game a second time.
    EXPECT_EQ(journal, (Journal{"A.OnStart", "B.OnStart"}));
    journal.clear();

    Game::Instance()->GameStart();
    EXPECT_EQ(journal, (Journal{"A.OnGameStart", "B.OnGameStart", "Game.OnGameStart",
                                "Game.OnGameStateChange(Play)"}));
    journal.clear();

    Game::Instance()->GameOver();
    // The recorder reads Game's state at the moment the event fires, so the text GameOver shows
    // that the state was set before the change event, and that the end event comes after both.
    EXPECT_EQ(journal, (Journal{"A.OnGameOver", "B.OnGameOver", "Game.OnGameOver",
                                "Game.OnGameStateChange(GameOver)", "Game.OnGameOverEnd"}));
    EXPECT_EQ(Game::Instance()->State(), EGameState::GameOver);
}

TEST_F(SessionOrder, LevelCompletedFiresTheEndEventLastAfterTheScreenSwitch) {
    BootLevel<kit::CallFirstLoadGame_OnLastAwake>();
    Step();
    Game::Instance()->GameStart();
    journal.clear();

    Game::Instance()->LevelCompleted();
    EXPECT_EQ(journal,
              (Journal{"A.OnLevelCompleted", "B.OnLevelCompleted", "Game.OnLevelCompleted",
                       "Game.OnGameStateChange(LevelCompleted)", "Game.OnLevelCompletedEnd"}));
}

TEST_F(SessionOrder, ImmediateStartRunsTheStartInsideTheLoadAndChangesStateTwice) {
    BootLevel<kit::CallFirstLoadGame_OnLastAwake>([](Game& g) { g.immediateStart = true; });
    // Both change entries read Play, since the state had already moved on when the second one
    // fired. Main never shows up in this sequence, unlike in a load without the immediate start.
    EXPECT_EQ(journal,
              (Journal{"A.OnAwake", "B.OnAwake", "A.OnLoadGame", "B.OnLoadGame", "Game.OnLoadGame",
                       "A.OnGameStart", "B.OnGameStart", "Game.OnGameStart",
                       "Game.OnGameStateChange(Play)", "Game.OnGameStateChange(Play)"}));
    journal.clear();
    Step();
    // The start was taken inside the load: the late start check adds nothing.
    EXPECT_EQ(journal, (Journal{"A.OnStart", "B.OnStart"}));
}

TEST_F(SessionOrder, OnStartTriggerLoadsAfterEveryBeforeFirstFrameStep) {
    BootLevel<kit::CallFirstLoadGame_OnStart>();
    EXPECT_EQ(journal, (Journal{"A.OnAwake", "B.OnAwake"}));
    journal.clear();
    Step();
    // The trigger's start comes after those of A and B, so both behaviours have started before
    // they receive their first OnLoadGame, the reverse of the awake trigger.
    EXPECT_EQ(journal, (Journal{"A.OnStart", "B.OnStart", "A.OnLoadGame", "B.OnLoadGame",
                                "Game.OnLoadGame", "Game.OnGameStateChange(Main)"}));
}

TEST_F(SessionOrder, FirstGameLoadReadsFalseDuringEveryLoadPassAndTrueOtherwise) {
    // ManageRestart restarts without replacing the scene, so the behaviour found below survives
    // the restart and its list collects the values of both loads.
    BootLevel<kit::CallFirstLoadGame_OnLastAwake>(
        [](Game& g) { g.restartMode = kit::EGameRestartMode::ManageRestart; });
    Game& game = *Game::Instance();
    auto* a = rt.GetWorld().Find("A")->GetComponent<RecordingBehaviour>();
    EXPECT_TRUE(game.IsFirstGameLoad());
    game.GameOver();
    game.Restart();
    EXPECT_TRUE(game.IsFirstGameLoad());
    // Two entries mean two load passes, one in Boot and one inside Restart. The flag reads true
    // before and after them, so false is seen from within a pass.
    EXPECT_EQ(a->firstLoadSeen, (std::vector<bool>{false, false}));
}

TEST_F(SessionOrder, InPlaceRestartEndsTheLoadThenLoadsAgain) {
    BootLevel<kit::CallFirstLoadGame_OnLastAwake>(
        [](Game& g) { g.restartMode = kit::EGameRestartMode::ManageRestart; });
    Step();
    Game& game = *Game::Instance();
    game.GameStart();
    game.GameOver();
    journal.clear();

    game.Restart();
    // The argument false says that no scene reload follows. No awake, start or destruction hooks
    // appear, because the same objects carry on into the second load.
    EXPECT_EQ(journal, (Journal{"A.OnLoadGameEnd(false)", "B.OnLoadGameEnd(false)",
                                "Game.OnLoadGameEnd(false)", "A.OnLoadGame", "B.OnLoadGame",
                                "Game.OnLoadGame", "Game.OnGameStateChange(Main)"}));
    EXPECT_EQ(game.State(), EGameState::Main);
    EXPECT_FALSE(rt.Scenes().HasPendingLoad());

    // The new session starts like the first one.
    journal.clear();
    game.GameStart();
    EXPECT_EQ(Only("A."), (Journal{"A.OnGameStart"}));
}

TEST_F(SessionOrder, SceneReloadEndsTheLoadThenDestroysStartEndBeforeAwakeEnd) {
    // Nothing is configured here, so the restart uses Game's default mode, which reloads the
    // scene.
    BootLevel<kit::CallFirstLoadGame_OnLastAwake>();
    Step();
    Game::Instance()->GameStart();
    Game::Instance()->GameOver();
    journal.clear();

    Game::Instance()->Restart();
    // Restart itself just ends the load, with true for the coming reload. The objects are still
    // alive at this point and are replaced in the next Step.
    EXPECT_EQ(journal, (Journal{"A.OnLoadGameEnd(true)", "B.OnLoadGameEnd(true)",
                                "Game.OnLoadGameEnd(true)"}));
    journal.clear();
    Step();
    // The old scene goes, the new one is created and loaded.
    EXPECT_EQ(journal, (Journal{"A.OnStartEnd", "A.OnAwakeEnd", "B.OnStartEnd", "B.OnAwakeEnd",
                                "A.OnAwake", "B.OnAwake", "A.OnLoadGame", "B.OnLoadGame",
                                "Game.OnLoadGame", "Game.OnGameStateChange(Main)"}));
}

TEST_F(SessionOrder, ListenersSubscribedAfterLevelManagerSeeTheAdvancedLevelAtTheEnd) {
    std::vector<int> levelSeen;
    AddScene("Level", [&](Roots& roots) {
        NewRoot(roots, "Game").AddComponent<Game>();
        NewRoot(roots, "Levels").AddComponent<kit::LevelManager>();
        auto& a = NewRoot(roots, "A").AddComponent<RecordingBehaviour>(&journal, "A");
        a.onHook = [&](RecordingBehaviour&, const std::string& hook) {
            // The hook also runs for the destruction hooks when the fixture's runtime goes away,
            // after levelSeen has left scope. The name check keeps those late calls from touching
            // it.
            if (hook == "OnLevelCompleted") levelSeen.push_back(kit::LevelManager::Level());
        };
        NewRoot(roots, "Trigger").AddComponent<kit::CallFirstLoadGame_OnLastAwake>();
    });
    ASSERT_TRUE(rt.Boot("Level"));
    auto plain =
        Game::OnLevelCompleted.Subscribe([&] { levelSeen.push_back(kit::LevelManager::Level()); });
    auto change =
        Game::OnGameStateChange.Subscribe([&] { levelSeen.push_back(kit::LevelManager::Level()); });
    // This listener is added after Boot, when LevelManager is already in the running scene; its
    // place behind LevelManager is what lets it read the new level.
    auto end = Game::OnLevelCompletedEnd.Subscribe(
        [&] { levelSeen.push_back(kit::LevelManager::Level()); });

    Game::Instance()->LevelCompleted();
    // In order: A's hook, the plain event and the state change still read level 0, and the end
    // event reads 1.
    EXPECT_EQ(levelSeen, (std::vector<int>{0, 0, 0, 1}));

    // The events are static and outlive the test, while the handlers refer to a local vector. Left
    // subscribed, they would write to a dead object in a later test.
    Game::OnLevelCompleted.Unsubscribe(plain);
    Game::OnGameStateChange.Unsubscribe(change);
    Game::OnLevelCompletedEnd.Unsubscribe(end);
}

}  // namespace
