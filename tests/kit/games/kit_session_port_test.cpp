// The kit's session port, as the screens and the debug menu see the session: the Game and its
// completed state, the stored level, loads of the stored level's scene, and the tap input that
// may leave a completed level.
#include "kit/games/kit_session_port.h"

#include <gtest/gtest.h>

#include "input_fixture.h"
#include "kit/games/game.h"
#include "kit/games/level_loader.h"
#include "kit/games/level_manager.h"
#include "platform/prefs/preference_store.h"
#include "session_test_support.h"
#include "ui/session/session_port.h"

namespace {

using input_test::TapScene;

TEST(KitSessionPort, IsWhatTheUiLayerFindsOnceInstalled) {
    EXPECT_EQ(ui::Session(), nullptr) << "no runtime";
    TapScene scene;
    EXPECT_EQ(ui::Session(), nullptr) << "not installed";
    kit::InstallSessionPort(scene.Rt());
    EXPECT_NE(dynamic_cast<kit::KitSessionPort*>(ui::Session()), nullptr);
    kit::InstallSessionPort(scene.Rt());  // a second installation replaces the first
    EXPECT_NE(ui::Session(), nullptr);
}

TEST(KitSessionPort, WithoutAGameNothingIsCompletedReloadedOrAllowed) {
    TapScene scene;
    kit::InstallSessionPort(scene.Rt());
    ui::SessionPort& port = *ui::Session();
    EXPECT_FALSE(port.HasGame());
    EXPECT_FALSE(port.IsLevelCompleted());
    EXPECT_FALSE(port.LoadStoredLevel());
    EXPECT_FALSE(port.AllowSkipLevelCompleted());
    EXPECT_EQ(port.LevelID(), "01");
}

TEST(KitSessionPort, AnswersFromTheScenesGameLevelAndTapInput) {
    TapScene scene;
    kit::InstallSessionPort(scene.Rt());
    scene.Boot();
    ui::SessionPort& port = *ui::Session();
    EXPECT_TRUE(port.HasGame());
    EXPECT_FALSE(port.IsLevelCompleted());

    port.SetLevel(4);
    EXPECT_EQ(kit::LevelManager::Level(), 4);
    EXPECT_EQ(port.Level(), 4);
    EXPECT_EQ(port.LevelID(), "05");

    scene.StartWithTap();
    scene.Game().LevelCompleted();
    EXPECT_TRUE(port.IsLevelCompleted());
    ASSERT_FALSE(scene.Button().handleRestart);
    EXPECT_TRUE(port.AllowSkipLevelCompleted());
    EXPECT_TRUE(scene.Button().handleRestart);
    EXPECT_TRUE(scene.TapText().RaycastTarget());

    int loads = scene.SceneLoads();
    EXPECT_TRUE(port.LoadStoredLevel());
    scene.Frame();
    EXPECT_EQ(scene.SceneLoads(), loads + 1);
    EXPECT_FALSE(port.IsLevelCompleted()) << "the reloaded scene has a fresh Game";
}

}  // namespace

namespace {

// A build list like the game's: a boot scene with the level loader, then one scene per level,
// each with a Game; and a scene outside the list that also has one.
class LevelJump : public session_test::SessionTest {
protected:
    static constexpr int kLevels = 3;

    void SetUp() override {
        AddScene("Boot", [](Roots& roots) {
            NewRoot(roots, "Loader").AddComponent<kit::LevelLoader>().levelCount = kLevels;
        });
        for (int i = 1; i <= kLevels; ++i)
            AddScene("Level" + std::to_string(i),
                     [](Roots& roots) { NewRoot(roots, "Game").AddComponent<kit::Game>(); });
        rt.Scenes().AddNamed("Sample", [] {
            Roots roots;
            NewRoot(roots, "Game").AddComponent<kit::Game>();
            return roots;
        });
        kit::InstallSessionPort(rt);
    }
    std::string Active() const { return rt.Scenes().ActiveScene().name; }
};

TEST_F(LevelJump, FromALevelSceneGoesWhereTheBootSceneWouldForTheStoredLevel) {
    struct Case {
        const char* from;
        int level;
    };
    const Case cases[] = {
        {"Level3", 0}, {"Level3", 2}, {"Level1", 1}, {"Level2", 7}, {"Level2", -4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to level " + std::to_string(c.level));
        // Where a fresh start with this stored level ends up.
        rt.Prefs().SetInt("KivGame_Level", c.level);
        ASSERT_TRUE(rt.Boot("Boot"));
        Step();
        const std::string fromBoot = Active();
        ASSERT_NE(fromBoot, "Boot");

        rt.Prefs().SetInt("KivGame_Level", 0);
        ASSERT_TRUE(rt.Boot(c.from));
        Step();
        ui::SessionPort& port = *ui::Session();
        port.SetLevel(c.level);
        EXPECT_TRUE(port.LoadStoredLevel());
        Step();
        EXPECT_EQ(Active(), fromBoot);
    }
}

TEST_F(LevelJump, OutsideTheLevelListTheActiveSceneIsLoadedAgain) {
    ASSERT_TRUE(rt.Boot("Sample"));
    Step();
    const int loads = rt.Scenes().LoadCount();
    ui::Session()->SetLevel(2);
    EXPECT_TRUE(ui::Session()->LoadStoredLevel());
    Step();
    EXPECT_EQ(Active(), "Sample");
    EXPECT_EQ(rt.Scenes().LoadCount(), loads + 1);
}

}  // namespace
