// LevelCompletedText names the level just completed whenever it is created during or after
// the completion, and LevelLoader goes to the scene of the stored level.
#include <gtest/gtest.h>

#include <limits>

#include <ostream>

#include "kit/games/call_first_load_game_on_last_awake.h"
#include "kit/games/game.h"
#include "kit/games/level_completed_text.h"
#include "kit/games/level_loader.h"
#include "kit/games/level_manager.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/stored_count.h"
#include "platform/random/random.h"
#include "platform/ui/text.h"
#include "session_test_support.h"

using kit::Game;
using kit::LevelManager;
using session_test::RecordingBehaviour;

namespace {

// When, relative to the completion, the label is created.
enum class Moment {
    DuringThePass,      // by a behaviour's OnLevelCompleted hook
    AtTheScreenSwitch,  // by a listener of the state change, as the end screen appears
    AfterTheEnd,        // a frame later, as a delayed screen would
    AfterASceneLoad,    // in the scene loaded by the restart
};

// The level and chapter are the values stored before the completion, and the expected text names
// that level by its next number: stored level 3 reads "Level 04 completed!". The completion itself
// moves the counter to 4, so a label built from the stored level afterwards would read "Level 05",
// which is what these cases guard against.
struct LabelCase {
    const char* name;
    bool useChapter;
    int level, chapter;
    Moment moment;
    bool secondCompletion;  // a completion already happened earlier in the process
    const char* expected;
};
std::ostream& operator<<(std::ostream& os, const LabelCase& c) { return os << c.name; }

class CompletedLabel : public session_test::SessionTest,
                       public ::testing::WithParamInterface<LabelCase> {
protected:
    // Holds the text of the label made last, so a label from an earlier completion is overwritten
    // by a later one.
    std::string labelText;

    // The Text goes on first because the label looks for one on its own object as it is added. The
    // text is copied straight away, before any frame runs, so the test sees what the label wrote
    // at its creation and not a later update.
    void MakeLabel() {
        engine::GameObject& o = rt.GetWorld().CreateObject("Label");
        auto& text = o.AddComponent<engine::Text>();
        auto& label = o.AddComponent<kit::LevelCompletedText>();
        EXPECT_EQ(label.m_text.Get(), &text);
        labelText = text.GetText();
    }
};

TEST_P(CompletedLabel, NamesTheLevelJustCompleted) {
    const auto& c = GetParam();
    // The builder runs when the scene is loaded, so it keeps its own copy of the case; the hook
    // inside it runs later still, in the middle of LevelCompleted.
    AddScene("Level", [this, c](Roots& roots) {
        Game& game = NewRoot(roots, "Game").AddComponent<Game>();
        game.restartMode = kit::EGameRestartMode::NextScene;
        auto& levels = NewRoot(roots, "Levels").AddComponent<LevelManager>();
        levels.useChapter = c.useChapter;
        auto& a = NewRoot(roots, "A").AddComponent<RecordingBehaviour>();
        a.onHook = [this, c](RecordingBehaviour&, const std::string& hook) {
            if (hook == "OnLevelCompleted" && c.moment == Moment::DuringThePass) MakeLabel();
        };
        NewRoot(roots, "Trigger").AddComponent<kit::CallFirstLoadGame_OnLastAwake>();
    });
    // No level is completed in this scene. Its label is built with the scene, so the name it shows
    // has to come from a record that outlives the load, while the stored level has already moved
    // on.
    AddScene("Next", [](Roots& roots) {
        NewRoot(roots, "Game").AddComponent<Game>();
        NewRoot(roots, "Levels").AddComponent<LevelManager>();
        auto& text = NewRoot(roots, "Label").AddComponent<engine::Text>();
        text.GetGameObject().AddComponent<kit::LevelCompletedText>();
        NewRoot(roots, "Trigger").AddComponent<kit::CallFirstLoadGame_OnLastAwake>();
    });
    rt.Prefs().SetInt("KivGame_Level", c.level);
    rt.Prefs().SetInt("KivGame_Chapter", c.chapter);
    ASSERT_TRUE(rt.Boot("Level"));
    Game* game = Game::Instance();

    // With level 3 this completes level 2 first, which leaves a record of "03" that the second
    // completion must replace. The restart is done in place because NextScene would load another
    // scene and leave the game pointer dangling. Both counters are then set again, since the first
    // completion advanced them.
    if (c.secondCompletion) {
        // An earlier completion (of the level before) in the same scene, then a new play.
        LevelManager::SetLevel(c.level - 1);
        game->LevelCompleted();
        game->restartMode = kit::EGameRestartMode::ManageRestart;
        game->Restart();
        game->restartMode = kit::EGameRestartMode::NextScene;
        LevelManager::SetLevel(c.level);
        LevelManager::SetChapter(c.chapter);
    }

    // The state also changes at GameStart, so the listener checks for the completed state before
    // it makes a label. The event is static and the lambda refers to locals of this test, so it
    // has to be unsubscribed before they go out of scope.
    auto switchId = Game::OnGameStateChange.Subscribe([&] {
        if (c.moment == Moment::AtTheScreenSwitch && Game::Instance()->IsLevelCompleted())
            MakeLabel();
    });
    game->GameStart();
    game->LevelCompleted();
    Game::OnGameStateChange.Unsubscribe(switchId);

    // By now the completion is over and the counter has advanced, for example from 3 to 4, yet the
    // label must still say 04.
    if (c.moment == Moment::AfterTheEnd) {
        Step();
        MakeLabel();
    }
    // Restart only queues the load and Step carries it out. The old Game goes with its scene, so
    // from here the label is looked up in the new world and the game pointer is no longer used.
    if (c.moment == Moment::AfterASceneLoad) {
        game->Restart();
        Step();
        ASSERT_EQ(rt.Scenes().ActiveScene().name, "Next");
        labelText = rt.GetWorld().Find("Label")->GetComponent<engine::Text>()->GetText();
    }
    EXPECT_EQ(labelText, c.expected);
}

// In the chapter cases the name follows the level alone: level 0 gives "Level 01" with chapter 2
// and with chapter 5 alike.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompletedLabel,
    ::testing::Values(
        LabelCase{"InPass", false, 3, 0, Moment::DuringThePass, false, "Level 04 completed!"},
        LabelCase{"InPassAfterAnEarlierCompletion", false, 3, 0, Moment::DuringThePass, true,
                  "Level 04 completed!"},
        LabelCase{"AtScreenSwitch", false, 3, 0, Moment::AtTheScreenSwitch, false,
                  "Level 04 completed!"},
        LabelCase{"AtScreenSwitchAfterAnEarlierCompletion", false, 3, 0, Moment::AtTheScreenSwitch,
                  true, "Level 04 completed!"},
        LabelCase{"AfterEnd", false, 3, 0, Moment::AfterTheEnd, false, "Level 04 completed!"},
        LabelCase{"AfterSceneLoad", false, 3, 0, Moment::AfterASceneLoad, false,
                  "Level 04 completed!"},
        LabelCase{"ChapterInsideLevelAtScreenSwitch", true, 0, 2, Moment::AtTheScreenSwitch, false,
                  "Level 01 completed!"},
        LabelCase{"ChapterInsideLevelAfterEnd", true, 0, 2, Moment::AfterTheEnd, false,
                  "Level 01 completed!"},
        LabelCase{"LastChapterAfterEnd", true, 0, 5, Moment::AfterTheEnd, false,
                  "Level 01 completed!"},
        LabelCase{"LastChapterAfterSceneLoad", true, 8, 5, Moment::AfterASceneLoad, false,
                  "Level 09 completed!"}),
    [](const auto& info) { return std::string(info.param.name); });

// The record of the last completion is static, so it can be left over from another test. GameStart
// clears it, and with no record the stored level is named: 6 gives "07".
TEST(LevelIdCompleted, WithoutAnyCompletionItNamesTheStoredLevel) {
    engine::Runtime rt(testing_support::Options());
    // A completion recorded by an earlier test of the process is forgotten at a game start.
    engine::GameObject& o = rt.GetWorld().CreateObject("Session");
    Game& game = o.AddComponent<Game>();
    o.AddComponent<LevelManager>();
    game.CallFirstLoadGame();
    game.GameStart();
    LevelManager::SetLevel(6);
    EXPECT_EQ(LevelManager::LevelIDCompleted(), "07");
}

// The inner scope ends the first runtime while its record still says "05". If that record
// survived, the second runtime would answer "05" here instead of "03" for its stored level 2.
TEST(LevelIdCompleted, TheRecordEndsWithTheApplication) {
    {
        engine::Runtime rt(testing_support::Options());
        engine::GameObject& o = rt.GetWorld().CreateObject("Session");
        Game& game = o.AddComponent<Game>();
        o.AddComponent<LevelManager>();
        LevelManager::SetLevel(4);
        game.CallFirstLoadGame();
        game.GameStart();
        game.LevelCompleted();
        EXPECT_EQ(LevelManager::Level(), 5);
        EXPECT_EQ(LevelManager::LevelIDCompleted(), "05");
    }
    engine::Runtime next(testing_support::Options());
    LevelManager::SetLevel(2);
    EXPECT_EQ(LevelManager::LevelIDCompleted(), "03");
}

TEST(LevelCompletedTextAlone, WithoutATextItWritesNothingAndDoesNotFail) {
    engine::Runtime rt(testing_support::Options());
    auto& label = rt.GetWorld().CreateObject("Label").AddComponent<kit::LevelCompletedText>();
    EXPECT_FALSE(label.m_text);
}

// --- LevelLoader --------------------------------------------------------------------------

class Loader : public session_test::SessionTest {
protected:
    // Index 0 takes the place of the boot scene, so level n has build index n + 1. Five scenes are
    // enough for the largest levelCount used here, 4.
    void SetUp() override {
        for (int i = 0; i < 5; ++i) AddScene("Scene" + std::to_string(i), [](Roots&) {});
    }
};

// Levels from 0 to levelCount - 1 have a scene of their own; a level outside that range gets a
// drawn one.
struct LoaderCase {
    const char* name;
    int level;
    int levelCount;
};
std::ostream& operator<<(std::ostream& os, const LoaderCase& c) { return os << c.name; }

class LoaderIndex : public Loader, public ::testing::WithParamInterface<LoaderCase> {};

// Level 2 of 4 is in range and gives build index 3. Level 3 of 3 is just past the end, so a draw
// from 0 to 2 plus 1 picks one of the scenes 1 to 3.
TEST_P(LoaderIndex, LogsTheLevelAndLoadsItsSceneOrASeededDraw) {
    const auto& c = GetParam();
    rt.Prefs().SetInt("KivGame_Level", c.level);
    engine::LogCapture log;

    // Where the loader must go: the level's scene, or a draw right after seeding with 1.
    engine::Random::InitState(1);
    const int drawn = engine::Random::Range(0, c.levelCount);
    const auto afterDraw = engine::Random::GetState();
    const bool outOfRange = c.level < 0 || c.level >= c.levelCount;
    const int expected = (outOfRange ? drawn : c.level) + 1;
    // Moves the generator away from the expected state, so that a later match with afterDraw shows
    // that the loader seeded with 1 and drew once.
    engine::Random::InitState(99);

    // The loader acts as soon as its object enters the world, so levelCount is set while the
    // object is still detached. Added to a live object, the loader would run before the count was
    // set.
    auto object = std::make_unique<engine::GameObject>("Loader");
    object->AddComponent<kit::LevelLoader>().levelCount = c.levelCount;
    rt.GetWorld().Adopt(std::move(object));

    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Loading level " + std::to_string(c.level)));
    if (outOfRange) {
        EXPECT_EQ(engine::Random::GetState(), afterDraw);
    }
    Step();
    EXPECT_EQ(rt.Scenes().ActiveScene().buildIndex, expected);
}

// The most negative level still lies within the range of counts, so it is logged as stored and
// leads to a draw, unlike the corrupt values of the next test.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoaderIndex,
    ::testing::Values(LoaderCase{"FirstLevel", 0, 1}, LoaderCase{"InsideTheLevels", 2, 4},
                      LoaderCase{"PastTheLevels", 3, 3}, LoaderCase{"FarPastTheLevels", 40, 4},
                      LoaderCase{"NegativeLevel", -1, 3},
                      LoaderCase{"MostNegativeLevel", -engine::kMaxStoredCount, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// A stored level beyond the counts is corrupt: it reads as 0 (with one error), so the first
// level scene loads.
TEST_F(Loader, ACorruptStoredLevelLoadsTheFirstLevelScene) {
    // Each round has its own loader and log capture, so the single error is counted per bad value.
    // Level 0 leads to build index 1.
    for (int bad : {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(bad);
        rt.Prefs().SetInt("KivGame_Level", bad);
        engine::LogCapture log;
        auto object = std::make_unique<engine::GameObject>("Loader");
        object->AddComponent<kit::LevelLoader>().levelCount = 4;
        rt.GetWorld().Adopt(std::move(object));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Loading level 0"));
        EXPECT_EQ(log.Messages(engine::LogLevel::Error).size(), 1u);
        Step();
        EXPECT_EQ(rt.Scenes().ActiveScene().buildIndex, 1);
    }
}

}  // namespace
