// The kit's session port, as the screens and the debug menu see the session: the Game and its
// completed state, the stored level, reloads, and the tap input that may leave a completed
// level.
#include "kit/games/kit_session_port.h"

#include <gtest/gtest.h>

#include "input_fixture.h"
#include "kit/games/level_manager.h"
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
    EXPECT_FALSE(port.ReloadGame());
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
    EXPECT_TRUE(port.ReloadGame());
    scene.Frame();
    EXPECT_EQ(scene.SceneLoads(), loads + 1);
    EXPECT_FALSE(port.IsLevelCompleted()) << "the reloaded scene has a fresh Game";
}

}  // namespace
