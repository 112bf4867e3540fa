// Scenes loadable by name only, beside the build list: what loads them, what never reaches
// them, and how the active scene reads while one of them is loaded.
#include "platform/runtime/scene_manager.h"

#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "platform/runtime/runtime.h"
#include "support/test_support.h"

using engine::GameObject;
using engine::Runtime;

namespace {

// Makes a builder for a scene with a single bare object. Its name is the lower-case form of the
// scene name, so Find shows which builder really ran.
engine::SceneManager::Builder NamedSceneOf(std::string root) {
    return [root] {
        std::vector<std::unique_ptr<GameObject>> roots;
        roots.push_back(std::make_unique<GameObject>(root));
        return roots;
    };
}

constexpr double kNamedSceneFrame = 1.0 / 60.0;

class NamedScenes : public ::testing::Test {
protected:
    // The named scene is added between the two build scenes on purpose: if it took up an index,
    // "Level1" would be at 2 and not at 1.
    void SetUp() override {
        rt.Scenes().AddToBuild("Boot", NamedSceneOf("boot"));
        rt.Scenes().AddNamed("Sample", NamedSceneOf("sample"));
        rt.Scenes().AddToBuild("Level1", NamedSceneOf("level1"));
    }
    Runtime rt{testing_support::Options()};
};

}  // namespace

// HasScene covers both kinds of scene, while the count, NameOf and BuildIndexOf know only the
// build list.
TEST_F(NamedScenes, StayOutOfTheBuildListAndItsIndices) {
    engine::SceneManager& scenes = rt.Scenes();
    EXPECT_EQ(scenes.SceneCountInBuildSettings(), 2);
    EXPECT_EQ(scenes.NameOf(1), "Level1");
    EXPECT_FALSE(scenes.BuildIndexOf("Sample").has_value());
    EXPECT_TRUE(scenes.HasScene("Sample"));
    EXPECT_FALSE(scenes.HasScene("Nope"));
    EXPECT_EQ(scenes.NamedSceneNames(), std::vector<std::string>{"Sample"});
}

// An index of -1 alone does not make the scene info invalid, so code that asks whether a scene is
// active must use IsValid and not the index.
TEST_F(NamedScenes, BootByNameReadsAsAnActiveSceneWithoutBuildIndex) {
    ASSERT_TRUE(rt.Boot("Sample"));
    engine::SceneInfo active = rt.Scenes().ActiveScene();
    EXPECT_EQ(active.name, "Sample");
    EXPECT_EQ(active.buildIndex, -1);
    EXPECT_TRUE(active.IsValid());
    EXPECT_NE(rt.GetWorld().Find("sample"), nullptr);
}

// Goes from a build scene to a named one, loads that again, then returns to the build list by
// index.
TEST_F(NamedScenes, ReloadByNameAndMoveOnByIndex) {
    ASSERT_TRUE(rt.Boot(0));
    ASSERT_TRUE(rt.Scenes().LoadScene("Sample"));
    rt.Step(kNamedSceneFrame);
    EXPECT_EQ(rt.Scenes().ActiveScene().name, "Sample");
    EXPECT_EQ(rt.GetWorld().Find("boot"), nullptr);

    // A hard reload names the active scene.
    ASSERT_TRUE(rt.Scenes().LoadScene(rt.Scenes().ActiveScene().name));
    rt.Step(kNamedSceneFrame);
    EXPECT_EQ(rt.Scenes().ActiveScene().name, "Sample");
    // Loading the scene that is already active counts as a full load: one for the first "Sample"
    // and one for its reload, with the boot left out.
    EXPECT_EQ(rt.Scenes().LoadCount(), 2);

    ASSERT_TRUE(rt.Scenes().LoadScene(1));
    rt.Step(kNamedSceneFrame);
    EXPECT_EQ(rt.Scenes().ActiveScene().name, "Level1");
    EXPECT_EQ(rt.Scenes().ActiveScene().buildIndex, 1);
}

// With three scenes added, 2 would be a valid index if named scenes were counted. Both LoadScene
// and Boot must refuse it and leave "Boot" active.
TEST_F(NamedScenes, IndicesPastTheBuildListDoNotReachThem) {
    engine::LogCapture log;
    ASSERT_TRUE(rt.Boot(0));
    EXPECT_FALSE(rt.Scenes().LoadScene(2));
    EXPECT_FALSE(rt.Boot(2));
    rt.Step(kNamedSceneFrame);
    EXPECT_EQ(rt.Scenes().ActiveScene().name, "Boot");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "build index 2"));
}

TEST_F(NamedScenes, ABuildListSceneOfTheSameNameWins) {
    // Both scenes now answer to "Level1", and only their roots differ. Finding "level1" shows that
    // the build list's builder ran instead of this one.
    rt.Scenes().AddNamed("Level1", NamedSceneOf("shadow"));
    ASSERT_TRUE(rt.Boot("Level1"));
    EXPECT_EQ(rt.Scenes().ActiveScene().buildIndex, 1);
    EXPECT_NE(rt.GetWorld().Find("level1"), nullptr);
}
