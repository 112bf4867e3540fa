// GameBehaviour: late load and start for components created or enabled after the session
// moved on, the deferred start, flags kept across disable and enable, destruction hooks, and
// the registry's passes when hooks change it.
#include <gtest/gtest.h>

#include <ostream>

#include "kit/games/game.h"
#include "session_test_support.h"

using kit::Game;
using session_test::Journal;
using session_test::RecordingBehaviour;

namespace {

// The Game is spawned by a member initializer, so it exists before a test body creates its first
// behaviour. Hooks write to the journal inherited from SessionTest.
class BehaviourLifecycle : public session_test::SessionTest {
protected:
    Game& game = Spawn<Game>("Game");

    // The label serves both as the object's name and as the prefix of its journal entries, which
    // Only("A.") and the like select by.
    RecordingBehaviour& Behaviour(const std::string& label) {
        return Spawn<RecordingBehaviour>(label, &journal, label);
    }
};

// --- Late load and start ------------------------------------------------------------------

struct LateCase {
    const char* name;
    std::function<void(Game&)> before;  // what happened to the session before C appears
    bool activateLater;                 // C's object is created inactive, then activated
    Journal onAppear;                   // C's hooks within its creation and enable steps
};
// GoogleTest uses this to print the case name in its messages.
std::ostream& operator<<(std::ostream& os, const LateCase& c) { return os << c.name; }

class LateEnable : public BehaviourLifecycle, public ::testing::WithParamInterface<LateCase> {};

// Catching up happens within creation or activation, without a frame passing. OnStart is separate
// from OnGameStart and waits for the next frame.
TEST_P(LateEnable, ReplaysLoadThenStartButNeverTheEndItMissed) {
    const LateCase& c = GetParam();
    c.before(game);
    // Drops what the session steps in before wrote, so the comparisons below see C's hooks alone.
    journal.clear();

    RecordingBehaviour* late = nullptr;
    if (c.activateLater) {
        // Built outside the world and made inactive first, so that adopting it runs no hook, not
        // even OnAwake. The activation then has to deliver awake, load and start together.
        auto object = std::make_unique<engine::GameObject>("C");
        object->SetActive(false);
        late = &object->AddComponent<RecordingBehaviour>(&journal, "C");
        engine::GameObject& adopted = rt.GetWorld().Adopt(std::move(object));
        EXPECT_EQ(journal, Journal{});
        adopted.SetActive(true);
    } else {
        late = &Behaviour("C");
    }
    EXPECT_EQ(journal, c.onAppear);

    journal.clear();
    Step();
    EXPECT_EQ(journal, Journal{"C.OnStart"});
    ASSERT_NE(late, nullptr);
}

// What C receives depends on how far the session got: OnLoadGame if it has loaded, OnGameStart if
// it has started. The game over and level completed cases expect the same list as a plain start,
// because end hooks are not replayed.
INSTANTIATE_TEST_SUITE_P(
    Cases, LateEnable,
    ::testing::Values(LateCase{"BeforeAnyLoad", [](Game&) {}, false, {"C.OnAwake"}},
                      LateCase{"AfterLoad",
                               [](Game& g) { g.CallFirstLoadGame(); },
                               false,
                               {"C.OnAwake", "C.OnLoadGame"}},
                      LateCase{"AfterStart",
                               [](Game& g) {
                                   g.CallFirstLoadGame();
                                   g.GameStart();
                               },
                               false,
                               {"C.OnAwake", "C.OnLoadGame", "C.OnGameStart"}},
                      LateCase{"ActivatedAfterStart",
                               [](Game& g) {
                                   g.CallFirstLoadGame();
                                   g.GameStart();
                               },
                               true,
                               {"C.OnAwake", "C.OnLoadGame", "C.OnGameStart"}},
                      LateCase{"OnGameOverScreen",
                               [](Game& g) {
                                   g.CallFirstLoadGame();
                                   g.GameStart();
                                   g.GameOver();
                               },
                               false,
                               {"C.OnAwake", "C.OnLoadGame", "C.OnGameStart"}},
                      LateCase{"OnLevelCompletedScreen",
                               [](Game& g) {
                                   g.CallFirstLoadGame();
                                   g.GameStart();
                                   g.LevelCompleted();
                               },
                               true,
                               {"C.OnAwake", "C.OnLoadGame", "C.OnGameStart"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BehaviourLifecycle, ComponentEnabledLaterGetsLoadAndStartWithoutASecondAwake) {
    auto object = std::make_unique<engine::GameObject>("C");
    auto& c = object->AddComponent<RecordingBehaviour>(&journal, "C");
    // Disabled before adoption, so the component is still off when load and start pass by. It
    // awakes all the same, since its object is active.
    c.SetEnabled(false);
    rt.GetWorld().Adopt(std::move(object));
    game.CallFirstLoadGame();
    game.GameStart();
    EXPECT_EQ(Only("C."), Journal{"C.OnAwake"});

    journal.clear();
    c.SetEnabled(true);
    // The debt is paid in session order, load before start. OnAwake does not return, as it belongs
    // to the object's activation and not to the component's enabling.
    EXPECT_EQ(Only("C."), (Journal{"C.OnLoadGame", "C.OnGameStart"}));
}

TEST_F(BehaviourLifecycle, StartBeforeTheLoadIsDeliveredRightAfterTheLoad) {
    Behaviour("A");
    Step();
    journal.clear();

    // A start without a load reaches Game's own hook, but A is told nothing yet because it has not
    // loaded.
    game.GameStart();
    EXPECT_EQ(journal, (Journal{"Game.OnGameStart", "Game.OnGameStateChange(Play)"}));

    journal.clear();
    game.CallFirstLoadGame();
    // A gets its owed start inside the load pass, straight after its own load and before Game's
    // hook. The state is reported as Play again, not Main, because the early start still holds.
    EXPECT_EQ(journal, (Journal{"A.OnLoadGame", "A.OnGameStart", "Game.OnLoadGame",
                                "Game.OnGameStateChange(Play)"}));
}

// --- Disable and enable -------------------------------------------------------------------

TEST_F(BehaviourLifecycle, ReEnableDuringPlayKeepsFlagsAndGivesNothingTwice) {
    auto& a = Behaviour("A");
    game.CallFirstLoadGame();
    game.GameStart();
    journal.clear();

    // A remembers that it was loaded and started, so enabling it finds nothing owed.
    a.SetEnabled(false);
    a.SetEnabled(true);
    EXPECT_EQ(Only("A."), Journal{});
}

TEST_F(BehaviourLifecycle, ReEnableAfterAMissedStartDeliversOnlyTheStart) {
    auto& a = Behaviour("A");
    game.CallFirstLoadGame();
    // A already has its load by now, so the start is the one thing it misses while disabled.
    a.SetEnabled(false);
    game.GameStart();
    journal.clear();

    a.SetEnabled(true);
    EXPECT_EQ(Only("A."), Journal{"A.OnGameStart"});
}

TEST_F(BehaviourLifecycle, DisabledAcrossAnInPlaceRestartMissesBothEndAndNewLoad) {
    // Makes Restart end and reload the session in place, so the same behaviours live through it
    // and their flags matter.
    game.restartMode = kit::EGameRestartMode::ManageRestart;
    auto& a = Behaviour("A");
    Behaviour("B");
    game.CallFirstLoadGame();
    game.GameStart();
    game.GameOver();
    a.SetEnabled(false);
    journal.clear();

    game.Restart();
    game.GameStart();
    EXPECT_EQ(Only("A."), Journal{});
    // B, which stayed enabled, shows what A missed: Restart delivers the end and the new load, and
    // GameStart the start.
    EXPECT_EQ(Only("B."), (Journal{"B.OnLoadGameEnd(false)", "B.OnLoadGame", "B.OnGameStart"}));

    // Its flags still say loaded and started from before: nothing is replayed.
    a.SetEnabled(true);
    EXPECT_EQ(Only("A."), Journal{});
}

// --- End notifications and destruction ----------------------------------------------------

TEST_F(BehaviourLifecycle, EndNotificationsReachBehavioursThatNeverLoaded) {
    Behaviour("A");
    // Unlike the start, which is held back until a behaviour has loaded, the end notifications do
    // not depend on the load.
    game.GameOver();
    game.LevelCompleted();
    EXPECT_EQ(Only("A."), (Journal{"A.OnAwake", "A.OnGameOver", "A.OnLevelCompleted"}));
}

TEST_F(BehaviourLifecycle, DeliveriesSkipABehaviourWhoseDestructionIsRequested) {
    game.restartMode = kit::EGameRestartMode::ManageRestart;
    auto& a = Behaviour("A");
    auto& b = Behaviour("B");
    game.CallFirstLoadGame();
    journal.clear();

    // No frame is stepped in this test, so both behaviours still exist during the start and the
    // restart. It is the pending request that makes the deliveries pass them by.
    engine::Destroy(a.GetGameObject());  // the object goes at the end of the frame
    engine::Destroy(b);                  // only the component goes
    game.GameStart();
    game.Restart();
    EXPECT_EQ(Only("A."), Journal{});
    EXPECT_EQ(Only("B."), Journal{});
}

// OnStartEnd pairs with OnStart: A ran a frame and gets both end hooks, while C is destroyed
// before OnStart and gets OnAwakeEnd alone.
TEST_F(BehaviourLifecycle, StartEndRunsOnlyAfterStartAndBeforeAwakeEnd) {
    auto& a = Behaviour("A");
    Step();  // A starts
    journal.clear();
    engine::Destroy(a.GetGameObject());
    Step();
    EXPECT_EQ(Only("A."), (Journal{"A.OnStartEnd", "A.OnAwakeEnd"}));

    auto& c = Behaviour("C");
    engine::Destroy(c);
    journal.clear();
    // Carries out the pending destruction without stepping a frame, so C's OnStart has no chance
    // to run.
    rt.GetWorld().FlushDestroyed();  // gone before its first frame
    EXPECT_EQ(Only("C."), Journal{"C.OnAwakeEnd"});
}

TEST_F(BehaviourLifecycle, BehaviourKeptAcrossASceneLoadIsUnknownToTheNewGame) {
    AddScene("Level", [](Roots& roots) { NewRoot(roots, "Game").AddComponent<Game>(); });
    ASSERT_TRUE(rt.Boot("Level"));
    // Asked for after Boot, because the fixture's game was spawned before this scene was loaded.
    Game* first = Game::Instance();
    auto& keeper = Behaviour("Keeper");
    // Takes the keeper's object out of the scene's lifetime, so it outlives the Game it was
    // registered with.
    engine::DontDestroyOnLoad(keeper.GetGameObject());
    first->CallFirstLoadGame();
    EXPECT_EQ(Only("Keeper."), (Journal{"Keeper.OnAwake", "Keeper.OnLoadGame"}));

    first->ReloadGame();
    Step();
    Game* second = Game::Instance();
    ASSERT_NE(second, nullptr);
    // Confirms that the Step really replaced the Game. From here on, first is compared but not
    // dereferenced, since its object went with the old scene.
    ASSERT_NE(second, first);
    journal.clear();
    second->CallFirstLoadGame();
    second->GameStart();
    // The new Game's passes do not reach a behaviour that joined its predecessor, and the keeper
    // does not join the new one by itself.
    EXPECT_EQ(Only("Keeper."), Journal{});
}

// --- Registry changes during a pass -------------------------------------------------------

class RegistryDuringPass;

// RegistryDuringPass is declared ahead because the two types need each other: act takes a
// reference to the fixture, and the fixture derives from WithParamInterface<PassCase>.
struct PassCase {
    const char* name;
    // Runs inside A's OnGameStart with the three behaviours.
    std::function<void(RegistryDuringPass&, RecordingBehaviour& a, RecordingBehaviour& b,
                       RecordingBehaviour& c)>
        act;
    Journal expected;  // behaviour entries of the start pass (and of what the hook caused)
};
std::ostream& operator<<(std::ostream& os, const PassCase& c) { return os << c.name; }

class RegistryDuringPass : public BehaviourLifecycle,
                           public ::testing::WithParamInterface<PassCase> {
public:
    // Public, because the case lambdas are outside the class and cannot reach the protected
    // Behaviour.
    RecordingBehaviour& Make(const std::string& label) { return Behaviour(label); }
};

TEST_P(RegistryDuringPass, EveryOtherBehaviourIsNotifiedExactlyOnce) {
    auto& a = Make("A");
    auto& b = Make("B");
    auto& c = Make("C");
    game.CallFirstLoadGame();
    // Set after the load, so the action runs from A's start hook, while the Game is still walking
    // its registry. A's own entry is journaled before the action, which is why it comes first in
    // each expected list.
    a.onHook = [&](RecordingBehaviour& self, const std::string& hook) {
        if (hook == "OnGameStart") GetParam().act(*this, self, b, c);
    };
    journal.clear();

    game.GameStart();
    Journal behaviours;
    // rfind with position 0 matches at the very start, so this drops the Game's entries and keeps
    // their order out of the comparison.
    for (const auto& e : journal)
        if (e.rfind("Game.", 0) != 0) behaviours.push_back(e);
    EXPECT_EQ(behaviours, GetParam().expected);
}

// Removing A during its own turn must not make the walk skip B. B switched off and on again must
// be told once, not both on enabling and by the pass. D is caught up completely while it is being
// created, in the middle of A's turn, and the pass must not tell it a second time.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryDuringPass,
    ::testing::Values(PassCase{"NothingChanges",
                               [](auto&, auto&, auto&, auto&) {},
                               {"A.OnGameStart", "B.OnGameStart", "C.OnGameStart"}},
                      PassCase{"FirstDisablesItself",
                               [](auto&, auto& a, auto&, auto&) { a.SetEnabled(false); },
                               {"A.OnGameStart", "B.OnGameStart", "C.OnGameStart"}},
                      PassCase{"LaterOneDisabled",
                               [](auto&, auto&, auto& b, auto&) { b.SetEnabled(false); },
                               {"A.OnGameStart", "C.OnGameStart"}},
                      PassCase{"LaterOneDisabledAndEnabledAgain",
                               [](auto&, auto&, auto& b, auto&) {
                                   b.SetEnabled(false);
                                   b.SetEnabled(true);
                               },
                               {"A.OnGameStart", "B.OnGameStart", "C.OnGameStart"}},
                      PassCase{"NewOneCreated",
                               [](auto& fixture, auto&, auto&, auto&) { fixture.Make("D"); },
                               {"A.OnGameStart", "D.OnAwake", "D.OnLoadGame", "D.OnGameStart",
                                "B.OnGameStart", "C.OnGameStart"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A stands before B in the registry, so taking it out moves C forward. A walk by plain index would
// then step over C: with A, B, C at 0, 1, 2, C drops to 1 while the walk goes on to 2.
TEST_F(BehaviourLifecycle, EarlierBehaviourDisabledByALaterOneSkipsNobody) {
    auto& a = Behaviour("A");
    auto& b = Behaviour("B");
    Behaviour("C");
    game.CallFirstLoadGame();
    b.onHook = [&](RecordingBehaviour&, const std::string& hook) {
        if (hook == "OnGameStart") a.SetEnabled(false);
    };
    journal.clear();
    game.GameStart();
    EXPECT_EQ(Only("C."), Journal{"C.OnGameStart"});
    EXPECT_EQ(Only("A."), Journal{"A.OnGameStart"});
}

// A registry entry that is not a component: counts what it is told.
struct CountingBehaviour : kit::IGameBehaviour {
    // Keeps no loaded or started flags, unlike the recording behaviours, so the counts show the
    // registry's raw deliveries.
    int loads = 0, loadEnds = 0, starts = 0, overs = 0, completions = 0;
    void NotifyLoadGame() override { ++loads; }
    void NotifyLoadGameEnd(bool) override { ++loadEnds; }
    void NotifyGameStart() override { ++starts; }
    void NotifyGameOver() override { ++overs; }
    void NotifyLevelCompleted() override { ++completions; }
};

// The registry holds entries, not distinct behaviours: two registrations give two loads, and
// removing one leaves one start. Both entries are gone before counter, a local of this test, goes
// out of scope.
TEST_F(BehaviourLifecycle, RegisteredTwiceIsToldTwiceAndUnRegisterRemovesOneEntry) {
    CountingBehaviour counter;
    game.Register(counter);
    game.Register(counter);
    game.CallFirstLoadGame();
    EXPECT_EQ(counter.loads, 2);

    game.UnRegister(counter);
    game.GameStart();
    EXPECT_EQ(counter.starts, 1);

    game.UnRegister(counter);
    game.UnRegister(counter);  // not registered any more: nothing happens
    game.GameOver();
    EXPECT_EQ(counter.overs, 0);
}

}  // namespace
