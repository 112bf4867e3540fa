// Runs of the game executable on the shipped levels: the first level on a fresh data folder and
// the next run on the same folder, a tap that leaves the crowd standing (also one within a
// frame, and a finger held on the debug menu), the level report held all the way, single holds
// from any start on the later levels, and every level played with its winning script.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_run.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using crtest::RunResult;

// Each run here is a separate process, judged by its exit code, its error text and the JSON it
// prints. A single run is read through its summary, while a report over several levels prints one
// object per line, which this function collects, skipping other output. Within a test, Play hands
// every run the same data folder, so progress carries over from one to the next; Run passes its
// arguments on unchanged.
std::vector<nlohmann::json> JsonLines(const std::string& out) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line.front() == '{') lines.push_back(nlohmann::json::parse(line));
    return lines;
}

class LevelRuns : public ::testing::Test {
protected:
    RunResult Run(const std::string& args) {
        return crtest::RunGame(args, dir_.Path() / "stderr.txt");
    }
    RunResult Play(const std::string& args) {
        return Run("--headless --data-dir " + (dir_.Path() / "data").string() + " " + args);
    }
    testing_support::TempDir dir_{"level-runs"};
};

}  // namespace

TEST_F(LevelRuns, HoldingWinsTheFirstLevelAndTheNextRunPlaysTheSecond) {
    // Supplies the size of the starting crowd for the sum below. It is given no data folder, so
    // the run after it still starts fresh.
    RunResult report = Run("--headless --report-levels --scene Level1");
    ASSERT_EQ(report.exitCode, 0) << report.err;
    const int start = report.summary["start"];
    ASSERT_GT(start, 0);

    RunResult first = Play("--input \"0.5:down\" --seconds 120");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.summary["scene"], "Level1");
    EXPECT_EQ(first.summary["buildIndex"], 1);
    EXPECT_EQ(first.summary["state"], "LevelCompleted");
    // Counted from zero and already moved on by the win: 1 is the second level, which the next run
    // reports as levelId 02.
    EXPECT_EQ(first.summary["level"], 1);
    const int collected = first.summary["collected"];
    EXPECT_GT(collected, 0);
    // Every member that reached the finish was counted, and the crowd is empty.
    EXPECT_EQ(collected,
              start + first.summary["picked"].get<int>() - first.summary["lost"].get<int>());
    EXPECT_EQ(first.summary["crowd"], 0);

    // No scene is named, so the progress stored by the first run picks it, and without input the
    // game stays on the title.
    RunResult second = Play("--seconds 1");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.summary["scene"], "Level2");
    EXPECT_EQ(second.summary["buildIndex"], 2);
    EXPECT_EQ(second.summary["state"], "Main");
    EXPECT_EQ(second.summary["levelId"], "02");
}

TEST_F(LevelRuns, AShortTapLeavesTheStartingCrowdStanding) {
    // Released a few frames later, or within the frame of the press (a mouse click).
    for (const char* script : {"0.5:down 0.6:up", "0.5:down 0.5:up"}) {
        SCOPED_TRACE(script);
        RunResult r = Play(std::string("--input \"") + script + "\" --seconds 10");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.summary["scene"], "Level1");
        EXPECT_EQ(r.summary["state"], "Play");
        EXPECT_EQ(r.summary["crowd"], 5);
        EXPECT_EQ(r.summary["picked"], 0);
        EXPECT_EQ(r.summary["lost"], 0);
        EXPECT_EQ(r.summary["collected"], 0);
    }
}

TEST_F(LevelRuns, AFingerHeldOnTheDebugMenuLeavesTheCrowdStanding) {
    // The game is started with a tap, the menu opened with its key, and the finger held on the
    // menu's frame-rate button, then on its panel; held below the menu it runs the crowd.
    struct Case {
        const char* where;
        bool runs;
    };
    for (const Case& c : {Case{"540,814", false}, Case{"540,1400", false}, Case{"540,300", true}}) {
        SCOPED_TRACE(c.where);
        RunResult r = Play(std::string("--input \"0.5:down 0.55:up 1:key:F1 1.5:down@") + c.where +
                           "\" --seconds 10");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.summary["state"], "Play");
        if (c.runs)
            EXPECT_GT(r.summary["picked"].get<int>(), 0);
        else
            EXPECT_EQ(r.summary["picked"], 0);
    }
}

TEST_F(LevelRuns, TheReportListsEveryLevelAndHoldingAllTheWayIsPunishedLater) {
    RunResult r = Run("--headless --report-levels");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<nlohmann::json> levels = JsonLines(r.out);
    ASSERT_EQ(levels.size(), 12u) << r.out;
    bool someLost = false, someGameOver = false;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const nlohmann::json& l = levels[i];
        SCOPED_TRACE(l.dump());
        EXPECT_EQ(l["scene"], "Level" + std::to_string(i + 1));
        EXPECT_EQ(l["buildIndex"], i + 1);
        EXPECT_GT(l["start"].get<int>(), 0);
        EXPECT_GT(l["seconds"].get<double>(), 0.0);
        EXPECT_LE(l["seconds"].get<double>(), 120.0);
        const std::string outcome = l["outcome"];
        EXPECT_TRUE(outcome == "LevelCompleted" || outcome == "GameOver") << outcome;
        const int members = l["start"].get<int>() + l["picked"].get<int>();
        if (outcome == "LevelCompleted")
            EXPECT_EQ(l["collected"].get<int>(), members - l["lost"].get<int>());
        else
            EXPECT_EQ(l["lost"].get<int>(), members);
        if (i > 0 && l["lost"].get<int>() > 0) someLost = true;
        if (outcome == "GameOver") someGameOver = true;
    }
    // The first level is won by holding all the way, and without a loss.
    EXPECT_EQ(levels[0]["outcome"], "LevelCompleted");
    EXPECT_EQ(levels[0]["lost"], 0);
    EXPECT_TRUE(someLost);
    EXPECT_TRUE(someGameOver);
}

// From the third level on, the parked cars start as the crowd comes near: pressing once and
// holding meets every one of them, whenever the press comes, and loses at least half the herd.
// One case per start time, so that each plays the twelve levels once within its own time limit
// (and the cases run side by side).
class SingleHold : public LevelRuns, public testing::WithParamInterface<int> {};

TEST_P(SingleHold, FromTheThirdLevelOnNoSingleHoldWinsWithoutLosingHalfTheHerd) {
    const std::string start = std::to_string(GetParam() * 0.75);
    RunResult r = Run("--headless --report-levels --input \"" + start + ":down\"");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<nlohmann::json> levels = JsonLines(r.out);
    ASSERT_EQ(levels.size(), 12u) << r.out;
    for (std::size_t i = 2; i < levels.size(); ++i) {
        const nlohmann::json& l = levels[i];
        SCOPED_TRACE("held from " + start + " s: " + l.dump());
        const int members = l["start"].get<int>() + l["picked"].get<int>();
        if (l["outcome"] == "LevelCompleted") {
            EXPECT_GE(2 * l["lost"].get<int>(), members);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(StartTimes, SingleHold, testing::Range(0, 14));

TEST_F(LevelRuns, ReportsAreTheSameRunAfterRunAndNeverTouchTheDataFolder) {
    // Only this run names a data folder. Equal output shows that the folder has no influence, and
    // its absence afterwards that it was not even created.
    RunResult a = Run("--headless --report-levels --scene Level3 --data-dir " +
                      (dir_.Path() / "data").string());
    RunResult b = Run("--headless --report-levels --scene Level3");
    ASSERT_EQ(a.exitCode, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    EXPECT_FALSE(fs::exists(dir_.Path() / "data"));
}

TEST_F(LevelRuns, OnlyALevelSceneOfTheBuildCanBeReported) {
    // KitDemo is a scene that can be played, yet it is refused with the same message as a name
    // that matches nothing.
    for (const char* scene : {"KitDemo", "Boot", "NoSuchLevel"}) {
        RunResult r = Run(std::string("--headless --report-levels --scene ") + scene);
        EXPECT_EQ(r.exitCode, 1) << scene;
        EXPECT_NE(r.err.find(std::string("'") + scene + "': it is not a level scene"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(r.out, "") << scene;
    }
}

// Each level name becomes a test of its own, with its own temporary folder, so one failing level
// does not hide the others.
class WinningScript : public LevelRuns, public testing::WithParamInterface<std::string> {};

TEST_P(WinningScript, WinsItsLevel) {
    std::ifstream in(fs::path(CROWDRUNNER_SOURCE_DIR) / "assets/scenes/winning-scripts.json");
    nlohmann::json scripts = nlohmann::json::parse(in);
    // Checked first because operator[] on a missing key would add a null entry, and turning that
    // into a string throws.
    ASSERT_TRUE(scripts.contains(GetParam()));
    const std::string script = scripts[GetParam()];
    RunResult r =
        Run("--headless --report-levels --scene " + GetParam() + " --input \"" + script + "\"");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.summary["scene"], GetParam());
    EXPECT_EQ(r.summary["outcome"], "LevelCompleted") << r.summary.dump();
    EXPECT_GT(r.summary["collected"].get<int>(), 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, WinningScript,
                         testing::Values("Level1", "Level2", "Level3", "Level4", "Level5", "Level6",
                                         "Level7", "Level8", "Level9", "Level10", "Level11",
                                         "Level12"));
