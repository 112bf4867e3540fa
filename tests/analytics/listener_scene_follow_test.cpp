// The surviving AnalyticsListener follows the Game of every scene loaded after its own, however
// the scene comes, so each game of every scene produces its level events exactly once.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "analytics/analytics_listener.h"
#include "analytics/analytics_storage_helper.h"
#include "kit/games/game.h"
#include "kit/games/level_manager.h"
#include "listener_fixture.h"

using game_events_test::BuildScene;
using game_events_test::Json;
using game_events_test::SceneContent;
using kit::EGameRestartMode;
using kit::Game;
using NameList = std::vector<std::string>;

namespace {

struct FollowCase {
    const char* name;
    SceneContent first;   // the listener's scene
    SceneContent second;  // a level scene without a listener
    // Leaves the current scene for another one (by the end of the frame).
    std::function<void(engine::Runtime&)> leave;
};
std::ostream& operator<<(std::ostream& os, const FollowCase& c) { return os << c.name; }

constexpr SceneContent kListenerScene{
    .listener = true, .levelManager = true, .restartMode = EGameRestartMode::NextScene};
constexpr SceneContent kLevelScene{.levelManager = true,
                                   .restartMode = EGameRestartMode::NextScene};

void CompleteAndRestart(engine::Runtime&) {
    Game::Instance()->GameStart();
    Game::Instance()->LevelCompleted();
    Game::Instance()->Restart();
}

class ListenerFollowsScenes : public game_events_test::GameEventsTest,
                              public ::testing::WithParamInterface<FollowCase> {
protected:
    void SetUp() override {
        GameEventsTest::SetUp();
        const FollowCase& c = GetParam();
        rt->Scenes().AddToBuild("First", BuildScene(c.first));
        rt->Scenes().AddToBuild("Second", BuildScene(c.second));
        rt->Scenes().AddToBuild("Third", BuildScene(c.second));
        ASSERT_TRUE(rt->Boot("First"));
        Step();
    }

    // Plays one game in the current scene and returns the level events it produced.
    NameList PlayOneGame(bool win) {
        lines.clear();
        Game::Instance()->GameStart();
        if (win)
            Game::Instance()->LevelCompleted();
        else
            Game::Instance()->GameOver();
        Step();
        return Names();
    }

    void Leave() {
        GetParam().leave(*rt);
        Step();  // the load happens at the end of this frame
        Step();
    }
};

TEST_P(ListenerFollowsScenes, EveryGameOfEveryLaterSceneIsTrackedOnce) {
    const Game* before = Game::Instance();
    Leave();
    ASSERT_NE(Game::Instance(), nullptr);
    ASSERT_NE(Game::Instance(), before) << "a new scene with its own Game";

    const int gamesBefore = analytics::AnalyticsStorageHelper::GetGameCount();
    const std::string level = kit::LevelManager::LevelID();
    EXPECT_EQ(PlayOneGame(false), (NameList{"level_start", "level_failed"}));
    EXPECT_EQ(Only("level_failed").at("data").at("level"), level);

    // An in-place restart of the same Game does not register the listener again.
    Game::Instance()->restartMode = EGameRestartMode::ManageRestart;
    Game::Instance()->Restart();
    EXPECT_EQ(PlayOneGame(true), (NameList{"level_start", "level_completed"}));

    // And on to one more scene.
    Game::Instance()->restartMode = EGameRestartMode::NextScene;
    Game::Instance()->Restart();
    Step(2);
    EXPECT_EQ(PlayOneGame(true), (NameList{"level_start", "level_completed"}));
    EXPECT_EQ(Only("level_start").at("data").at("game_count"), gamesBefore + 3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListenerFollowsScenes,
    ::testing::Values(
        // The level completed, Game loads the next scene by build index.
        FollowCase{"NextSceneAfterCompletion", kListenerScene, kLevelScene, CompleteAndRestart},
        // A lost game reloads the listener's own scene, whose listener copy removes itself.
        FollowCase{"HardReloadOfTheListenerScene",
                   SceneContent{.listener = true,
                                .levelManager = true,
                                .restartMode = EGameRestartMode::HardSceneReload},
                   kLevelScene,
                   [](engine::Runtime&) {
                       Game::Instance()->GameStart();
                       Game::Instance()->GameOver();
                       Game::Instance()->Restart();
                   }},
        // The debug menu's reload in the middle of a game: the old session never ends.
        FollowCase{"ReloadInTheMiddleOfAGame", kListenerScene, kLevelScene,
                   [](engine::Runtime&) {
                       Game::Instance()->GameStart();
                       Game::Instance()->ReloadGame();
                   }},
        // A first scene without any Game, left by a plain scene load.
        FollowCase{"FirstSceneWithoutGame", SceneContent{.game = false, .listener = true},
                   kLevelScene,
                   [](engine::Runtime& rt) { ASSERT_TRUE(rt.Scenes().LoadScene("Second")); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A Game that starts its game within its own load: the listener must already be registered
// when that start is told.
class ListenerFollowsImmediateStart : public game_events_test::GameEventsTest {};

TEST_F(ListenerFollowsImmediateStart, TheStartWithinTheLoadIsTracked) {
    rt->Scenes().AddToBuild("First", BuildScene(kListenerScene));
    rt->Scenes().AddToBuild("Second",
                            BuildScene(SceneContent{.levelManager = true,
                                                    .restartMode = EGameRestartMode::NextScene,
                                                    .immediateStart = true}));
    ASSERT_TRUE(rt->Boot("First"));
    Step();
    CompleteAndRestart(*rt);
    lines.clear();
    Step();  // loads Second, whose Game loads and starts at once

    ASSERT_NE(Game::Instance(), nullptr);
    EXPECT_TRUE(Game::Instance()->IsGameStarted());
    EXPECT_EQ(Names(), (NameList{"level_start"}));
    Game::Instance()->LevelCompleted();
    EXPECT_EQ(Names(), (NameList{"level_start", "level_completed"}));
}

}  // namespace
