// AnalyticsListener over whole runs: the launch events of a first and a second launch of the
// same installation, game_start before the first frame, and game_finish at the quit.
#include <gtest/gtest.h>

#include "analytics/analytics_helper.h"
#include "analytics/analytics_listener.h"
#include "analytics/analytics_storage_helper.h"
#include "analytics/kiv_analytics_manager.h"
#include "listener_fixture.h"
#include "platform/app/application.h"

using analytics::AnalyticsListener;
using game_events_test::BuildScene;
using game_events_test::SceneContent;
using NameList = std::vector<std::string>;

namespace {

// Plays whole launches of the game on preferences kept in a folder on disk, and compares the names
// of the events that reach the sink. Launch replaces the in-memory process that SetUp started, so
// a test must call it before anything else, and calling it again in the same test is a relaunch of
// the same installation. Each test has its own fixture object and so its own folder, and therefore
// begins as a first launch.
class ListenerLaunch : public game_events_test::GameEventsTest {
protected:
    // Starts a process on the shared data folder and boots the listener's scene.
    void Launch() {
        // Must come before StartProcess, which builds the runtime from these options. The whole
        // value is replaced, so the fixture's in-memory setting does not carry over.
        options = engine::RuntimeOptions{.dataDir = data.Path()};
        StartProcess();
        rt->Scenes().AddToBuild("First", BuildScene(SceneContent{.listener = true}));
        ASSERT_TRUE(rt->Boot("First"));
    }

    // Outlives the runtime, which TearDown resets before the fixture's members are destroyed.
    game_events_test::TempFolder data;
};

TEST_F(ListenerLaunch, FirstAndSecondLaunchOfAnInstallation) {
    Launch();
    EXPECT_TRUE(analytics::KivAnalyticsManager::IsInitialized());
    EXPECT_EQ(Names(), (NameList{"app_install", "app_open"})) << "nothing before the first frame";
    Step();
    EXPECT_EQ(Names(), (NameList{"app_install", "app_open", "game_start"}));
    Step(3);
    // Frames do not move the playtime here, since the session timer period is 0; three ticks give
    // the "3" expected in game_finish.
    for (int i = 0; i < 3; ++i) analytics::AnalyticsHelper::Instance().Tick();
    EndProcess();
    EXPECT_EQ(Names(), (NameList{"app_install", "app_open", "game_start", "game_finish"}));
    EXPECT_EQ(Only("game_finish").at("custom_variable").at("playtime"), "3");
    EXPECT_EQ(Only("game_start").at("custom_variable").at("playtime"), 0);

    // Starting a process does not empty the captured lines, so the first launch's events would be
    // counted again.
    lines.clear();
    Launch();
    Step();
    EndProcess();
    EXPECT_EQ(Names(), (NameList{"app_open", "game_start", "game_finish"}));
    EXPECT_EQ(analytics::AnalyticsStorageHelper::GetAppLaunchCount(), 2);
}

TEST_F(ListenerLaunch, TheListenerSurvivesSceneLoadsAndQuitsOnce) {
    Launch();
    rt->Scenes().AddToBuild("Second", BuildScene(SceneContent{}));
    AnalyticsListener* listener = AnalyticsListener::Instance();
    ASSERT_NE(listener, nullptr);
    ASSERT_TRUE(rt->Scenes().LoadScene("Second"));
    Step(2);
    EXPECT_EQ(AnalyticsListener::Instance(), listener);
    EXPECT_EQ(Names(), (NameList{"app_install", "app_open", "game_start"}));

    // The quit is told once directly and the shutdown follows; together they may leave only one
    // game_finish.
    rt->App().NotifyQuit();
    EndProcess();
    EXPECT_EQ(Names(), (NameList{"app_install", "app_open", "game_start", "game_finish"}));
}

TEST_F(ListenerLaunch, DestroyedListenerGivesUpTheInstanceAndItsSubscriptions) {
    Launch();
    Step();
    const std::size_t loadListeners = kit::Game::OnLoadGame.ListenerCount();
    const std::size_t quitListeners = rt->App().Quitting.ListenerCount();
    engine::Destroy(AnalyticsListener::Instance()->GetGameObject());
    // Gives the requested destruction a frame to be carried out before the counts are compared.
    Step();
    EXPECT_EQ(AnalyticsListener::Instance(), nullptr);
    EXPECT_EQ(kit::Game::OnLoadGame.ListenerCount(), loadListeners - 1);
    EXPECT_EQ(rt->App().Quitting.ListenerCount(), quitListeners - 1);
    EndProcess();
    EXPECT_EQ(Names(), (NameList{"app_install", "app_open", "game_start"})) << "no game_finish";
}

}  // namespace
