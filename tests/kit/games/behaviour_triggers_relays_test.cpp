// The first-load triggers and the relays that forward one session moment to a scene-wired
// event.
#include <gtest/gtest.h>

#include <algorithm>

#include "kit/games/call_first_load_game_on_first_enable.h"
#include "kit/games/call_first_load_game_on_last_awake.h"
#include "kit/games/call_first_load_game_on_start.h"
#include "kit/games/game.h"
#include "kit/games/on_game_over_event.h"
#include "kit/games/on_game_start_event.h"
#include "kit/games/on_level_completed_event.h"
#include "session_test_support.h"

using kit::Game;
using session_test::Journal;

namespace {

class Triggers : public session_test::SessionTest {
protected:
    // Counts the Game's own hook, which appears once per load however many behaviours are
    // registered.
    int Loads() const {
        return static_cast<int>(std::count(journal.begin(), journal.end(), "Game.OnLoadGame"));
    }
};

TEST_F(Triggers, SeveralTriggersInOneSceneLoadOnce) {
    AddScene("Level", [](Roots& roots) {
        NewRoot(roots, "Game").AddComponent<Game>();
        NewRoot(roots, "T1").AddComponent<kit::CallFirstLoadGame_OnLastAwake>();
        NewRoot(roots, "T2").AddComponent<kit::CallFirstLoadGame_OnFirstEnable>();
        NewRoot(roots, "T3").AddComponent<kit::CallFirstLoadGame_OnStart>();
    });
    ASSERT_TRUE(rt.Boot("Level"));
    // Boot covers the awake and enable triggers. The one on start needs a frame, and by then it
    // must find the load already done.
    Step();
    EXPECT_EQ(Loads(), 1);
}

TEST_F(Triggers, FirstEnableTriggerLoadsAfterEveryOtherComponentWasEnabled) {
    AddScene("Level", [this](Roots& roots) {
        // The trigger is placed ahead of Game and A on purpose. Loading directly in its own enable
        // would find neither of them ready, yet A still has to awake first and receive the load
        // within Boot.
        NewRoot(roots, "Trigger").AddComponent<kit::CallFirstLoadGame_OnFirstEnable>();
        NewRoot(roots, "Game").AddComponent<Game>();
        NewRoot(roots, "A").AddComponent<session_test::RecordingBehaviour>(&journal, "A");
    });
    ASSERT_TRUE(rt.Boot("Level"));
    EXPECT_EQ(journal, (Journal{"A.OnAwake", "A.OnLoadGame", "Game.OnLoadGame",
                                "Game.OnGameStateChange(Main)"}));
    auto* trigger =
        rt.GetWorld().Find("Trigger")->GetComponent<kit::CallFirstLoadGame_OnFirstEnable>();
    EXPECT_FALSE(trigger->firstEnable);
}

TEST_F(Triggers, FirstEnableTriggerActsOnItsFirstEnableOnly) {
    // The first enable is used up even though there is no Game to load. The later Game therefore
    // stays unloaded, whether the component or its whole object is switched off and on.
    auto& trigger = Spawn<kit::CallFirstLoadGame_OnFirstEnable>("Trigger");  // no Game yet
    EXPECT_FALSE(trigger.firstEnable);
    Game& game = Spawn<Game>("Game");
    trigger.SetEnabled(false);
    trigger.SetEnabled(true);
    trigger.GetGameObject().SetActive(false);
    trigger.GetGameObject().SetActive(true);
    EXPECT_FALSE(game.IsGameLoadedAtLeastOnce());
    EXPECT_EQ(Loads(), 0);
}

TEST_F(Triggers, FirstEnableTriggerOnAnInactiveObjectWaitsForItsActivation) {
    Game& game = Spawn<Game>("Game");
    auto object = std::make_unique<engine::GameObject>("Trigger");
    // Inactive before adoption, so the first enable is not spent. The later activation counts as
    // the first one and loads at once, without a frame.
    object->SetActive(false);
    object->AddComponent<kit::CallFirstLoadGame_OnFirstEnable>();
    engine::GameObject& adopted = rt.GetWorld().Adopt(std::move(object));
    EXPECT_FALSE(game.IsGameLoadedAtLeastOnce());
    adopted.SetActive(true);
    EXPECT_TRUE(game.IsGameLoadedAtLeastOnce());
}

TEST_F(Triggers, TriggersWithoutAGameDoNothing) {
    Spawn<kit::CallFirstLoadGame_OnLastAwake>("T1");
    Spawn<kit::CallFirstLoadGame_OnStart>("T2");
    Spawn<kit::CallFirstLoadGame_OnFirstEnable>("T3");
    // Gives the trigger on start its turn as well, so that all three have met the missing Game.
    Step();
    EXPECT_EQ(journal, Journal{});
}

// --- Relays -------------------------------------------------------------------------------

class Relays : public session_test::SessionTest {
protected:
    // Members are initialized in the order of declaration, so the Game exists before the relays
    // are spawned.
    Game& game = Spawn<Game>("Game");
    kit::OnGameStartEvent& start = Spawn<kit::OnGameStartEvent>("Start");
    kit::OnGameOverEvent& over = Spawn<kit::OnGameOverEvent>("Over");
    kit::OnLevelCompletedEvent& completed = Spawn<kit::OnLevelCompletedEvent>("Completed");

    void Listen(engine::WiredEvent& event, const std::string& name) {
        // name is captured by value because the listener outlives this call; this gives it access
        // to the journal.
        event.listeners.Subscribe([this, name] { journal.push_back("wired." + name); });
    }
};

TEST_F(Relays, UnsetEventsDoNothing) {
    game.CallFirstLoadGame();
    game.GameStart();
    game.GameOver();
    game.LevelCompleted();
    // An event with neither listeners nor wired calls counts as not set, and firing it is
    // harmless.
    EXPECT_FALSE(start.OnGameStartWiredEvent.IsSet());
    EXPECT_EQ(Only("wired."), Journal{});
}

// The journal is not cleared between the steps, so each comparison also shows that the earlier
// relays did not fire again and that the load fires none.
TEST_F(Relays, EachRelayFiresItsEventAtItsMomentOnly) {
    Listen(start.OnGameStartWiredEvent, "start");
    Listen(over.OnGameOverWiredEvent, "over");
    Listen(completed.OnLevelCompletedWiredEvent, "completed");
    game.CallFirstLoadGame();
    EXPECT_EQ(Only("wired."), Journal{});
    game.GameStart();
    EXPECT_EQ(Only("wired."), Journal{"wired.start"});
    game.GameOver();
    game.LevelCompleted();
    EXPECT_EQ(Only("wired."), (Journal{"wired.start", "wired.over", "wired.completed"}));
}

TEST_F(Relays, WiredCallsRunOnTheirTargets) {
    engine::GameObject& panel = rt.GetWorld().CreateObject("Panel");
    engine::WiredCall call;
    call.target = &panel;
    // A wired call finds its operation by a "Type.Operation" string and takes its argument from
    // the field of the matching type, here boolArgument.
    call.action = "GameObject.SetActive";
    call.boolArgument = false;
    over.OnGameOverWiredEvent.calls.push_back(call);
    engine::WiredCall restart;
    // This call goes back to the Game's own object, so LevelCompleted runs from within GameOver's
    // notifications.
    restart.target = &game.GetGameObject();
    restart.action = "Game.LevelCompleted";
    over.OnGameOverWiredEvent.calls.push_back(restart);

    game.CallFirstLoadGame();
    // There was no GameStart before this; the relay for the game over fires without one.
    game.GameOver();
    EXPECT_FALSE(panel.ActiveSelf());
    EXPECT_TRUE(game.IsLevelCompleted()) << "Game's operations can be wired by name";
}

}  // namespace
