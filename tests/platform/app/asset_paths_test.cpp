// The assets folder is found beside the executable, in the build tree and once installed.
#include "platform/app/asset_paths.h"

#include <gtest/gtest.h>

#include "support/files.h"

namespace {

TEST(AssetPaths, LookBesideTheExecutableThenInTheInstalledDataFolder) {
    const auto candidates = engine::AssetFolderCandidates("/opt/game/bin");
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0], std::filesystem::path("/opt/game/bin/assets"));
    EXPECT_EQ(candidates[1], std::filesystem::path("/opt/game/share/crowdrunner"));
}

TEST(AssetPaths, TheTestBinaryFindsTheBuildTreeAssets) {
    // Test executables sit beside the game's in the build tree, where the assets link is.
    const std::filesystem::path root = engine::FindAssetsRoot();
    EXPECT_EQ(root, engine::ExecutableFolder() / "assets");
    EXPECT_TRUE(std::filesystem::exists(root / "scenes" / "KitDemo.json")) << root;
}

TEST(AssetPaths, WithoutAssetsTheProblemNamesEveryFolderSearched) {
    testing_support::TempDir dir("assets");
    const std::filesystem::path bin = dir.Path() / "bin";
    std::filesystem::create_directories(bin);
    auto problem = engine::MissingAssetsProblem(bin);
    ASSERT_TRUE(problem.has_value());
    for (const auto& folder : engine::AssetFolderCandidates(bin))
        EXPECT_NE(problem->find(folder.string()), std::string::npos) << *problem;
    EXPECT_NE(problem->find("scenes/ or resources/"), std::string::npos) << *problem;

    // An installed copy: the assets are in share/crowdrunner beside bin/.
    std::filesystem::create_directories(dir.Path() / "share" / "crowdrunner" / "scenes");
    EXPECT_EQ(engine::MissingAssetsProblem(bin), std::nullopt);
}

}  // namespace
