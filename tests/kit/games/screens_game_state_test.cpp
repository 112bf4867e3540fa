// GameState and UIState: one screen set per session state, switched by hiding every set and
// then showing the current one.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/games/call_first_load_game_on_last_awake.h"
#include "kit/games/game.h"
#include "kit/games/game_state.h"
#include "platform/log/log.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/game_object.h"
#include "support/test_support.h"

namespace {

using kit::EGameState;
using kit::UIState;

// Counts the enable and disable steps of its object.
class Toggles : public engine::Component {
public:
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
    int enables = 0;
    int disables = 0;
};

using Objects = std::map<std::string, engine::GameObject*>;
using MakeStates = std::function<std::vector<UIState>(Objects&)>;

// Null pointers are accepted for the main object and among the extras, and are kept as unset
// entries, so tests can build sets with gaps.
UIState MakeSet(engine::GameObject* main, std::vector<engine::GameObject*> extra = {}) {
    UIState s;
    s.defaultState = main;
    for (auto* e : extra) s.overrideState.emplace_back(e);
    return s;
}

// Shown() goes through the names in this order, so expected strings follow it no matter in which
// order objects were switched on.
const std::vector<std::string> kNames = {"Title", "InGame", "Over", "Done", "Shared"};

// One set per state; "Shared" belongs to every set.
std::vector<UIState> FourSetsSharing(Objects& o) {
    // The position in the list picks the state: title, play, game over, level completed.
    return {MakeSet(o["Title"], {o["Shared"]}), MakeSet(o["InGame"], {o["Shared"]}),
            MakeSet(o["Over"], {o["Shared"]}), MakeSet(o["Done"], {o["Shared"]})};
}

class ScreensTest : public ::testing::Test {
protected:
    // A scene with a Game that loads when the scene is created and a canvas whose children
    // are the named screen objects (inactive at first, each with a Toggles); the canvas's
    // GameState gets the sets that `makeStates` builds from those objects.
    void Boot(MakeStates makeStates, bool immediateStart = false) {
        rt->Scenes().AddToBuild("Level", [=] {
            std::vector<std::unique_ptr<engine::GameObject>> roots;
            auto game = std::make_unique<engine::GameObject>("Game");
            game->AddComponent<kit::Game>().immediateStart = immediateStart;
            game->AddComponent<kit::CallFirstLoadGame_OnLastAwake>();
            roots.push_back(std::move(game));

            auto canvas = std::make_unique<engine::GameObject>("Canvas");
            Objects objects;
            for (const std::string& name : kNames) {
                engine::GameObject& child = canvas->CreateChild(name);
                // This happens before the canvas joins a world, so building the scene leaves both
                // counts at zero. The tests that expect exact counts for InGame rely on that.
                child.AddComponent<Toggles>();
                child.SetActive(false);
                objects[name] = &child;
            }
            // The sets must be in place before the canvas goes live, because GameState shows the
            // current set as soon as it is created.
            canvas->AddComponent<kit::GameState>().states = makeStates(objects);
            roots.push_back(std::move(canvas));
            return roots;
        });
        ASSERT_TRUE(rt->Boot("Level"));
        rt->Step(1.0 / 60);
    }

    // The lookup goes by path on each call. The named object must still exist, since the result is
    // dereferenced directly.
    engine::GameObject& Obj(const std::string& name) {
        return *rt->GetWorld().Find("Canvas/" + name);
    }
    Toggles& T(const std::string& name) { return *Obj(name).GetComponent<Toggles>(); }
    kit::Game& Game() { return *kit::Game::Instance(); }

    // The active screen objects, e.g. "Title Shared".
    std::string Shown() {
        // A destroyed object is simply left out, because the lookup no longer finds it. Only the
        // object's own active flag is tested, not that of the canvas.
        std::string out;
        for (const auto& n : kNames)
            if (auto* o = rt->GetWorld().Find("Canvas/" + n); o && o->ActiveSelf())
                out += (out.empty() ? "" : " ") + n;
        return out;
    }

    // Declared before the runtime so that it captures from the runtime's creation on and is
    // destroyed after it.
    engine::LogCapture log;
    std::unique_ptr<engine::Runtime> rt =
        std::make_unique<engine::Runtime>(testing_support::Options());
};

TEST_F(ScreensTest, EachStateShowsItsOwnSet) {
    Boot(FourSetsSharing);
    EXPECT_EQ(Shown(), "Title Shared");
    Game().GameStart();
    EXPECT_EQ(Shown(), "InGame Shared");
    Game().GameOver();
    EXPECT_EQ(Shown(), "Over Shared");
    Game().LevelCompleted();
    EXPECT_EQ(Shown(), "Done Shared");
}

TEST_F(ScreensTest, ASharedObjectIsToggledOffAndOnAtEverySwitch) {
    Boot(FourSetsSharing);
    // The boot has already switched the shared object, so the test compares with these counts
    // instead of with zero.
    const int enables = T("Shared").enables, disables = T("Shared").disables;
    Game().GameStart();
    EXPECT_EQ(T("Shared").disables, disables + 1);
    EXPECT_EQ(T("Shared").enables, enables + 1);

    // A change event without a change of state runs the whole sequence again.
    kit::Game::OnGameStateChange.Invoke();
    EXPECT_EQ(T("Shared").disables, disables + 2);
    EXPECT_EQ(T("Shared").enables, enables + 2);
    // The start shows InGame once, and hiding it beforehand counts nothing because it was
    // inactive. The repeated event then hides and shows it again: one disable, two enables.
    EXPECT_EQ(T("InGame").disables, 1);
    EXPECT_EQ(T("InGame").enables, 2);
    EXPECT_TRUE(Obj("Shared").ActiveSelf());
}

TEST_F(ScreensTest, ImmediateStartSwitchesThePlaySetTwiceInOneLoad) {
    Boot(FourSetsSharing, /*immediateStart=*/true);
    EXPECT_EQ(Game().State(), EGameState::Play);
    EXPECT_EQ(Shown(), "InGame Shared");
    // Two shows with one hide in between, all within the boot.
    EXPECT_EQ(T("InGame").enables, 2);
    EXPECT_EQ(T("InGame").disables, 1);
}

TEST_F(ScreensTest, TheCurrentSetIsShownWhenTheSwitcherIsCreated) {
    Boot(FourSetsSharing);
    Game().GameStart();
    Game().GameOver();
    // A second switcher created now shows the game-over set at once, on its own objects.
    auto& late = rt->GetWorld().CreateObject("LateCanvas");
    engine::GameObject& title = late.CreateChild("LateTitle");
    engine::GameObject& over = late.CreateChild("LateOver");
    over.SetActive(false);
    // The canvas is inactive while the switcher is added, which holds back its creation step until
    // the sets are assigned. SetActive(true) below then runs it with complete data.
    late.SetActive(false);
    auto& switcher = late.AddComponent<kit::GameState>();
    // Game over is the third state, so its set must stand third; the unset play set only fills the
    // gap.
    switcher.states = {MakeSet(&title), MakeSet(nullptr), MakeSet(&over)};
    late.SetActive(true);
    // LateTitle was active until now, so finding it hidden proves that the other sets are switched
    // off too, not just that the current one is shown.
    EXPECT_FALSE(title.ActiveSelf());
    EXPECT_TRUE(over.ActiveSelf());
}

TEST_F(ScreensTest, UnsetReferencesAreSkipped) {
    Boot([](Objects& o) {
        UIState title = MakeSet(nullptr, {nullptr, o["Title"], nullptr});
        UIState play = MakeSet(o["InGame"], {nullptr});
        UIState over;  // nothing set at all
        return std::vector<UIState>{title, play, over, MakeSet(o["Done"])};
    });
    EXPECT_EQ(Shown(), "Title");
    Game().GameStart();
    EXPECT_EQ(Shown(), "InGame");
    Game().GameOver();
    // An empty set shows nothing, yet the set of the previous state is still hidden. It also
    // counts as a set, so no error is logged, unlike a state beyond the end of the list.
    EXPECT_EQ(Shown(), "");
    EXPECT_TRUE(log.Messages(engine::LogLevel::Error).empty());
}

TEST_F(ScreensTest, AReferenceToADestroyedObjectIsSkipped) {
    Boot(FourSetsSharing);
    rt->GetWorld().Destroy(Obj("Shared"));
    // The frame completes the destruction, so the four sets now hold references to an object that
    // is gone.
    rt->Step(1.0 / 60);
    Game().GameStart();
    EXPECT_EQ(Shown(), "InGame");
    EXPECT_TRUE(log.Messages(engine::LogLevel::Error).empty());
}

TEST_F(ScreensTest, WithoutSetsNothingIsSwitched) {
    Boot([](Objects& o) {
        // The object is switched on while the scene is being built, so it stays visible only if
        // the switcher leaves it alone.
        o["Over"]->SetActive(true);
        return std::vector<UIState>{};
    });
    EXPECT_EQ(Shown(), "Over");
    Game().GameStart();
    Game().GameOver();
    EXPECT_EQ(Shown(), "Over");
    // The final state alone could hide a switch off and on again; the count rules that out.
    EXPECT_EQ(T("Over").disables, 0);
}

TEST_F(ScreensTest, AStateWithoutASetHidesEverySetAndReportsItOnce) {
    Boot([](Objects& o) {
        // Two sets cover title and play only, so game over and level completed have none.
        return std::vector<UIState>{MakeSet(o["Title"]), MakeSet(o["InGame"], {o["Shared"]})};
    });
    Game().GameStart();
    ASSERT_EQ(Shown(), "InGame Shared");

    Game().GameOver();
    EXPECT_EQ(Shown(), "");
    auto errors = log.Messages(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("GameOver"), std::string::npos);

    Game().LevelCompleted();
    EXPECT_EQ(Shown(), "");
    // The completed state has no set either, but the report is not repeated.
    EXPECT_EQ(log.Messages(engine::LogLevel::Error).size(), 1u);
}

TEST_F(ScreensTest, UIStateSetActiveSwitchesTheWholeSet) {
    // The switcher gets no sets, so only the direct calls below change the objects.
    Boot([](Objects&) { return std::vector<UIState>{}; });
    UIState set = MakeSet(&Obj("Over"), {&Obj("Done"), nullptr, &Obj("Shared")});
    set.SetActive(true);
    EXPECT_EQ(Shown(), "Over Done Shared");
    set.SetActive(false);
    EXPECT_EQ(Shown(), "");
}

TEST_F(ScreensTest, ADestroyedSwitcherStopsListening) {
    // The event is static, so the test compares with the count before the boot and does not assume
    // that it is zero.
    const std::size_t before = kit::Game::OnGameStateChange.ListenerCount();
    Boot(FourSetsSharing);
    EXPECT_EQ(kit::Game::OnGameStateChange.ListenerCount(), before + 1);
    rt->GetWorld().Destroy(*rt->GetWorld().Find("Canvas"));
    rt->Step(1.0 / 60);
    EXPECT_EQ(kit::Game::OnGameStateChange.ListenerCount(), before);
    Game().GameStart();  // no listener left to reach the destroyed objects
}

}  // namespace
