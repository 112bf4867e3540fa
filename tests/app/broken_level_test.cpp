// A copy of the game with a broken level: the game refuses to play it, with an error that names
// the file and the place, and --check-scenes lists every problem of the copy and fails, while
// the shipped assets pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_copy.h"

namespace {

using crtest::GameCopy;
using crtest::RunResult;

// Drives one broken copy of the game per table row. ValuesIn hands each row of kBreakages to
// BrokenLevel, SetUp makes the row's edit in a fresh GameCopy, and the test body runs the game or
// the checker on it. ExpectError then looks for the row's texts in what the run wrote to standard
// error. The CheckScenes tests further down make their own copies and edits.
struct Breakage {
    const char* name;
    // Replace edits the first match alone, so this must be spelled exactly as in the file and the
    // intended place must come first.
    const char* what;                // text in Level1.json
    const char* with;                // its replacement
    std::vector<std::string> error;  // texts of the error line
};
// GoogleTest finds this by argument-dependent lookup and shows the row's name in place of a byte
// dump.
void PrintTo(const Breakage& b, std::ostream* os) { *os << b.name; }

// The places are JSON pointers with zero-based indices: /objects/9/components/4 is the fifth
// component of the tenth object, so reordering Level1.json changes the expected texts. In the last
// row the points run straight from z 40 to z 45, hence 5.0 units.
const Breakage kBreakages[] = {
    {"unknown component",
     R"("type": "CrowdSpotGenerator")",
     R"("type": "CrowdSpotGenerater")",
     {"scenes/Level1.json: /objects/9/components/3/type", "unknown component type",
      "CrowdSpotGenerater"}},
    {"wrong type",
     R"("moveSpeed": 6)",
     R"("moveSpeed": "fast")",
     {"scenes/Level1.json: /objects/9/components/4/moveSpeed", "\"fast\""}},
    {"dangling reference",
     R"("vCamera": "vcam")",
     R"("vCamera": "camera")",
     {"scenes/Level1.json: /objects/9/components/4/vCamera", "\"camera\""}},
    {"controller without members",
     R"("flockContainer": "flock")",
     R"("flockContainer": "track")",
     {"scenes/Level1.json: /objects/9/components/4/flockContainer", "no members"}},
    {"spline shorter than the crowd",
     "[[0, 0, 40], [5, 0, 60], [0, 0, 80]]",
     "[[0, 0, 40], [0, 0, 45]]",
     {"scenes/Level1.json: Crowd: PlayerSplineController", "spline 'Spline2' is 5.0 units"}},
};

class BrokenLevel : public testing::TestWithParam<Breakage> {
protected:
    // A fatal failure here skips the test body, so a text no longer in the file is reported as
    // such, not as a game that accepted a broken level.
    void SetUp() override {
        ASSERT_TRUE(game.Replace("scenes/Level1.json", GetParam().what, GetParam().with));
    }
    void ExpectError(const RunResult& r) {
        for (const std::string& text : GetParam().error)
            EXPECT_NE(r.err.find(text), std::string::npos) << text << "\n" << r.err;
    }
    GameCopy game;
};

}  // namespace

TEST_P(BrokenLevel, TheGameDoesNotStartOnIt) {
    // From the boot scene, which loads the stored level.
    RunResult boot = game.Run("--headless --seconds 2 --data-dir " + game.DataDir().string());
    EXPECT_EQ(boot.exitCode, 1);
    // RunCommandLine leaves the summary null when the output holds no '{', so null means that no
    // summary was printed.
    EXPECT_TRUE(boot.summary.is_null()) << boot.out;
    ExpectError(boot);

    RunResult direct =
        game.Run("--headless --scene Level1 --seconds 2 --data-dir " + game.DataDir().string());
    EXPECT_EQ(direct.exitCode, 1);
    ExpectError(direct);
}

TEST_P(BrokenLevel, CheckScenesNamesItAndFails) {
    RunResult r = game.Run("--check-scenes");
    EXPECT_EQ(r.exitCode, 1);
    ExpectError(r);
    // One edit must count as one error, with no follow-up errors from the same fault.
    EXPECT_EQ(r.summary["errors"], 1) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Breakages, BrokenLevel, testing::ValuesIn(kBreakages));

TEST(CheckScenes, TheShippedAssetsPass) {
    GameCopy game;
    RunResult r = game.Run("--check-scenes");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.summary["errors"], 0);
    EXPECT_EQ(r.summary["scenes"], 11);  // the boot scene, eight levels, two named scenes
    EXPECT_GT(r.summary["templates"].get<int>(), 10);
}

TEST(CheckScenes, ListsEveryProblemOfEveryFile) {
    GameCopy game;
    ASSERT_TRUE(game.Replace("scenes/Level3.json", R"("moveSpeed": 6.5)", R"("moveSpeed": [])"));
    ASSERT_TRUE(game.Replace("templates/Truck.json", R"("isTrigger": true)", R"("isTrigger": 1)"));
    ASSERT_TRUE(game.Replace("scenes/Boot.json", R"("levelCount": 8)", R"("levelCount": 7)"));
    // The raw string stops before the closing quote, so it matches just the start of the value,
    // whatever items follow.
    ASSERT_TRUE(game.Replace("scenes/winning-scripts.json", R"("Level2": "0.5:down)",
                             R"("Level2": "0.5:dwn)"));
    RunResult r = game.Run("--check-scenes");
    EXPECT_EQ(r.exitCode, 1);
    for (const char* text : {
             "scenes/Level3.json: /objects/9/components/4/moveSpeed",
             // The truck is broken wherever it is used, and in its own file.
             "templates/Truck.json: /components/0/isTrigger",
             "(in the instance of template \"Truck\" at scenes/Level4.json",
             "scenes/Boot.json: LevelLoader.levelCount is 7 but the build list holds 8",
             "scenes/winning-scripts.json: /Level2: bad input item '0.5:dwn'",
         })
        EXPECT_NE(r.err.find(text), std::string::npos) << text << "\n" << r.err;
}

TEST(CheckScenes, AMissingLevelFileIsAnError) {
    GameCopy game;
    std::filesystem::remove(game.Assets() / "scenes" / "Level5.json");
    RunResult r = game.Run("--check-scenes");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("scenes/Level5.json"), std::string::npos) << r.err;
}
