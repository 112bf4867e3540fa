// A copy of the game with a broken level (one it could not load, one that could never end, or
// one whose counts would exhaust memory): the game refuses to play it, with an error that names
// the file and the place, and --check-scenes lists every problem of the copy and fails, while
// the shipped assets pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_copy.h"

namespace {

using crtest::GameCopy;
using crtest::RunResult;

// One edit to an asset file and what the game must say about it. A new row is enough to have the
// breakage tested both by starting the game and by --check-scenes.
struct Breakage {
    const char* name;
    // Has to match the asset's text literally, spacing included, so reformatting the JSON means
    // updating the rows.
    const char* what;                // text in the file
    const char* with;                // its replacement
    // Each text is looked for separately in all of stderr, which lets a row skip the parts of the
    // message between them.
    std::vector<std::string> error;  // texts of the error line
    const char* file = "scenes/Level1.json";
    int errors = 1;  // lines of --check-scenes: a template has one for each level using it
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Breakage. Without it a failing parameter would be printed as raw bytes instead of by its name.
void PrintTo(const Breakage& b, std::ostream* os) { *os << b.name; }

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
    // Levels that could never end.
    {"track ends before the finish",
     "[[0, 0, 80], [0, 0, 150]]",
     "[[0, 0, 80], [0, 0, 120]]",
     {"scenes/Level1.json: Crowd: PlayerSplineController",
      "the track ends 40.0 units into spline 'Spline3' before the crowd meets the finish "
      "'Finish' at (0, 0, 123.61)"}},
    {"track ends before the collector",
     "[[0, 0, 80], [0, 0, 150]]",
     "[[0, 0, 80], [0, 0, 128]]",
     {"scenes/Level1.json: Crowd: PlayerSplineController",
      "the track ends 48.0 units into spline 'Spline3' before the crowd's members meet the "
      "trigger of the collector 'Collector' at (0, 0, 133.61)"}},
    {"formation wider than the collector",
     R"({ "type": "CrowdSpotGenerator" })",
     R"({ "type": "CrowdSpotGenerator", "queueLength": 1 })",
     {"scenes/Level1.json: Crowd: CrowdSpotGenerator",
      "members running 10 units to the left of the track's centre line never meet the trigger "
      "of the collector 'Collector' at (0, 0, 133.61) (16 x 3 x 2)"}},
    {"members on one place",
     R"({ "type": "CrowdSpotGenerator" })",
     R"({ "type": "CrowdSpotGenerator", "forwardOffset": 0, "rightOffset": 0 })",
     {"scenes/Level1.json: Crowd: CrowdSpotGenerator",
      "member 2 of the crowd would take the place of member 1 (0 behind the leader, 0 to the "
      "side)"}},
    {"first spline without points",
     R"("points": [[0, 0, 0], [0, 0, 40]])",
     R"("points": [])",
     {"scenes/Level1.json: Crowd: PlayerSplineController",
      "the leader's spline 'Spline1' has no length"}},
    {"first spline of one point",
     R"("points": [[0, 0, 0], [0, 0, 40]])",
     R"("points": [[0, 0, 0]])",
     {"scenes/Level1.json: Crowd: PlayerSplineController",
      "the leader's spline 'Spline1' has no length"}},
    {"first spline of no length",
     R"("points": [[0, 0, 0], [0, 0, 40]])",
     R"("points": [[0, 0, 12], [0, 0, 12]])",
     {"scenes/Level1.json: Crowd: PlayerSplineController",
      "the leader's spline 'Spline1' has no length"}},
    // Counts beyond their bounds, refused before anything is made.
    {"two billion slots a batch",
     R"("moveSpeed": 6,)",
     R"("moveSpeed": 6, "numberOfSlots": 2000000000,)",
     {"scenes/Level1.json: /objects/9/components/4/numberOfSlots",
      "a batch holds at most 10000 slots (is 2000000000)"}},
    {"thirty million slots a batch",
     R"("moveSpeed": 6,)",
     R"("moveSpeed": 6, "numberOfSlots": 30000000,)",
     {"scenes/Level1.json: /objects/9/components/4/numberOfSlots",
      "a batch holds at most 10000 slots (is 30000000)"}},
    {"a hundred thousand animals in a pickup",
     R"("animalCount": 5)",
     R"("animalCount": 100000)",
     {"templates/PickupPigs.json: /components/1/animalCount",
      "a pickup holds 0 to 1000 animals (is 100000)", "at scenes/Level1.json: /objects/10"},
     "templates/PickupPigs.json",
     13},
    // Negative times and counts.
    {"negative travel time",
     R"("travelTime": 1.2)",
     R"("travelTime": -1.2)",
     {"scenes/Level1.json: /objects/13/components/0/travelTime",
      "CarMover: the time for one way must be above 0 (is -1.2)"}},
    {"negative start delay per row",
     R"("moveSpeed": 6,)",
     R"("moveSpeed": 6, "moveDelayPerOffset": -0.1,)",
     {"scenes/Level1.json: /objects/9/components/4/moveDelayPerOffset",
      "the start delay per row must be 0 or more (is -0.1)"}},
    {"negative animal count",
     R"("animalCount": 5)",
     R"("animalCount": -5)",
     {"templates/PickupPigs.json: /components/1/animalCount",
      "a pickup holds 0 to 1000 animals (is -5)", "at scenes/Level1.json: /objects/10"},
     "templates/PickupPigs.json",
     13},
    {"negative time between joins",
     R"("animalCount": 5)",
     R"("animalCount": 5, "addDelay": -0.05)",
     {"templates/PickupPigs.json: /components/1/addDelay",
      "the time between two animals joining must be 0 or more (is -0.05)",
      "at scenes/Level1.json: /objects/10"},
     "templates/PickupPigs.json",
     13},
};

// GoogleTest builds a new fixture for every test and parameter, so each one edits its own GameCopy
// and no breakage carries over into the next.
class BrokenLevel : public testing::TestWithParam<Breakage> {
protected:
    void SetUp() override {
        // A fatal failure in SetUp skips the test body. If an asset no longer holds the text, the
        // row is reported here rather than as a puzzling run of an unbroken game.
        ASSERT_TRUE(game.Replace(GetParam().file, GetParam().what, GetParam().with));
    }
    // Uses EXPECT so that one run lists every missing text, each with the full stderr. Further
    // error lines are accepted here; their number is checked only for --check-scenes.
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
    // A null summary shows that the run ended before reporting any play, rather than playing on
    // and failing later.
    EXPECT_TRUE(boot.summary.is_null()) << boot.out;
    ExpectError(boot);

    // Naming the scene goes round the boot scene, so the refusal has to come from loading the
    // level itself and not from the boot scene's own steps.
    RunResult direct =
        game.Run("--headless --scene Level1 --seconds 2 --data-dir " + game.DataDir().string());
    EXPECT_EQ(direct.exitCode, 1);
    ExpectError(direct);
}

TEST_P(BrokenLevel, CheckScenesNamesItAndFails) {
    RunResult r = game.Run("--check-scenes");
    EXPECT_EQ(r.exitCode, 1);
    ExpectError(r);
    // An exact count, so that one breakage doesn't also set off follow-up errors. The rows for
    // PickupPigs expect 13, a number that changes when a level starts or stops using that
    // template.
    EXPECT_EQ(r.summary["errors"], GetParam().errors) << r.err;
}

// No name generator is given, so the tests are numbered by row. Adding a row in the middle
// renumbers those after it, which matters to anyone filtering by test name.
INSTANTIATE_TEST_SUITE_P(Breakages, BrokenLevel, testing::ValuesIn(kBreakages));

// The counterpart of the broken copies: with no edit the same check must find nothing, so a rule
// that is too strict for the real levels shows up here.
TEST(CheckScenes, TheShippedAssetsPass) {
    GameCopy game;
    RunResult r = game.Run("--check-scenes");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.summary["errors"], 0);
    EXPECT_EQ(r.summary["scenes"], 15);  // the boot scene, twelve levels, two named scenes
    // Only a lower bound, unlike the scene count above: templates can be added without touching
    // this test, but a check that skipped them would still fail.
    EXPECT_GT(r.summary["templates"].get<int>(), 10);
}

// Puts four unrelated faults into four files and expects all of them from a single run, so the
// check must carry on after its first error.
TEST(CheckScenes, ListsEveryProblemOfEveryFile) {
    GameCopy game;
    ASSERT_TRUE(game.Replace("scenes/Level3.json", R"("moveSpeed": 7)", R"("moveSpeed": [])"));
    // A 1 in place of true: numbers aren't accepted as booleans.
    ASSERT_TRUE(game.Replace("templates/Truck.json", R"("isTrigger": true)", R"("isTrigger": 1)"));
    // Still well-formed JSON with a plausible value. It is wrong only against the twelve levels of
    // the build list, so finding it takes a comparison between the two.
    ASSERT_TRUE(game.Replace("scenes/Boot.json", R"("levelCount": 12)", R"("levelCount": 11)"));
    // The misspelt word sits inside a string, so this is found only if the stored input scripts
    // are parsed as well as the scenes.
    ASSERT_TRUE(game.Replace("scenes/winning-scripts.json", R"("Level2": "0.50:down)",
                             R"("Level2": "0.50:dwn)"));
    RunResult r = game.Run("--check-scenes");
    EXPECT_EQ(r.exitCode, 1);
    for (const char* text : {
             "scenes/Level3.json: /objects/9/components/4/moveSpeed",
             // The truck is broken wherever it is used, and in its own file.
             "templates/Truck.json: /components/0/isTrigger",
             "(in the instance of template \"Truck\" at scenes/Level4.json",
             "scenes/Boot.json: LevelLoader.levelCount is 11 but the build list holds 12",
             "scenes/winning-scripts.json: /Level2: bad input item '0.50:dwn'",
         })
        EXPECT_NE(r.err.find(text), std::string::npos) << text << "\n" << r.err;
}

TEST(CheckScenes, AMissingLevelFileIsAnError) {
    GameCopy game;
    // The level's file goes but its place in the build list stays. The check therefore has to work
    // from that list: a walk over the files present would have nothing to complain about.
    std::filesystem::remove(game.Assets() / "scenes" / "Level5.json");
    RunResult r = game.Run("--check-scenes");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("scenes/Level5.json"), std::string::npos) << r.err;
}
