// AnalyticsListener and the session of its own scene: the level events of a game, and a
// second listener in a later scene that does nothing.
#include <gtest/gtest.h>

#include "analytics/analytics_listener.h"
#include "analytics/analytics_storage_helper.h"
#include "kit/games/game.h"
#include "kit/games/level_manager.h"
#include "listener_fixture.h"

using analytics::AnalyticsListener;
using analytics::AnalyticsStorageHelper;
using game_events_test::BuildScene;
using game_events_test::Json;
using game_events_test::SceneContent;
using kit::Game;
using NameList = std::vector<std::string>;

namespace {

class ListenerSession : public game_events_test::GameEventsTest {
protected:
    void Boot(SceneContent first, SceneContent second = {}) {
        rt->Scenes().AddToBuild("First", BuildScene(first));
        rt->Scenes().AddToBuild("Second", BuildScene(second));
        ASSERT_TRUE(rt->Boot("First"));
        Step();
        lines.clear();
    }
};

TEST_F(ListenerSession, LostGameAtLevel03) {
    kit::LevelManager::SetLevel(2);
    Boot({.listener = true, .levelManager = true});

    Game::Instance()->GameStart();
    Game::Instance()->GameOver();

    EXPECT_EQ(Names(), (NameList{"level_start", "level_failed"}));
    EXPECT_EQ(Only("level_start").at("data"), (Json{{"level", "03"}, {"game_count", 1}}));
    EXPECT_EQ(Only("level_failed").at("data"), (Json{{"level", "03"}, {"game_count", 1}}));
    EXPECT_EQ(AnalyticsStorageHelper::GetLevel(), "03");
    EXPECT_EQ(AnalyticsStorageHelper::GetSuccessfulGameCount(), 0);
}

TEST_F(ListenerSession, CompletedGameCarriesTheLevelOfItsStartThoughTheLevelAdvances) {
    kit::LevelManager::SetLevel(2);
    Boot({.listener = true, .levelManager = true});

    Game::Instance()->GameStart();
    Game::Instance()->LevelCompleted();

    EXPECT_EQ(Names(), (NameList{"level_start", "level_completed"}));
    EXPECT_EQ(Only("level_completed").at("data"), (Json{{"level", "03"}, {"game_count", 1}}));
    EXPECT_EQ(AnalyticsStorageHelper::GetSuccessfulGameCount(), 1);
    EXPECT_EQ(kit::LevelManager::Level(), 3) << "the level manager advanced after the event";
}

TEST_F(ListenerSession, ASecondListenerInALaterSceneDoesNothing) {
    Boot({.listener = true}, {.listener = true});
    AnalyticsListener* first = AnalyticsListener::Instance();
    ASSERT_TRUE(rt->Scenes().LoadScene("Second"));
    Step();  // the load: the copy is created and asks for its own destruction

    // A game in the frame in which the copy still exists.
    Game::Instance()->GameStart();
    Game::Instance()->LevelCompleted();
    Step(2);  // the copy's first frame, then it is gone

    EXPECT_EQ(AnalyticsListener::Instance(), first);
    EXPECT_EQ(Names(), (NameList{"level_start", "level_completed"}))
        << "no launch events, no second game_start, each level event once";
    EXPECT_EQ(AnalyticsStorageHelper::GetAppLaunchCount(), 1);
    EXPECT_EQ(AnalyticsStorageHelper::GetGameCount(), 1);
    EXPECT_EQ(rt->GetWorld().Find("Analytics"), &first->GetGameObject()) << "the copy is gone";
}

}  // namespace
