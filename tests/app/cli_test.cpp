// End-to-end runs of the crowdrunner executable in headless mode on the kit's sample scene.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "app/game_run.h"

namespace fs = std::filesystem;

namespace {

using crtest::RunResult;

// Runs the real executable in a child process and judges it by its exit code, error text and JSON
// summary. Each test gets its own data folder, and RunDemo passes that folder to each game it
// starts, so what one run stores is there for the next run in the same test. TearDown removes the
// folder with all its contents.
class CrowdrunnerRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dataDir_ = fs::temp_directory_path() / ("crowdrunner-cli-" + std::to_string(rd()));
        // The folder must exist before the first run, because the shell opens stderr.txt in it.
        fs::create_directories(dataDir_);
    }
    void TearDown() override { fs::remove_all(dataDir_); }

    RunResult Run(const std::string& args) {
        return crtest::RunGame(args, dataDir_ / "stderr.txt");
    }

    // The extra flags come last, so one repeated there stands after the one given here; the
    // unknown-scene test relies on this to override KitDemo.
    RunResult RunDemo(const std::string& extra) {
        return Run("--headless --scene KitDemo --data-dir " + dataDir_.string() + " " + extra);
    }

    fs::path dataDir_;
};

}  // namespace

TEST_F(CrowdrunnerRun, FreshFolderStartsOnTheTitleAtTheFirstLevel) {
    RunResult r = RunDemo("--seconds 1");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.summary["scene"], "KitDemo");
    // The kit's sample is loaded by name; it has no place in the game's build list.
    EXPECT_EQ(r.summary["buildIndex"], -1);
    EXPECT_EQ(r.summary["state"], "Main");
    EXPECT_EQ(r.summary["level"], 0);
    EXPECT_EQ(r.summary["levelId"], "01");
    // One second gives exactly 60 frames, so a frame stands for a sixtieth of a second, whatever
    // the machine's speed.
    EXPECT_EQ(r.summary["frames"], 60);
    EXPECT_EQ(r.summary["sceneLoads"], 0);
    EXPECT_EQ(r.summary["haptics"], 0);
}

TEST_F(CrowdrunnerRun, TheGameInstallsTheHapticsPackageItsHapticsReach) {
    // Haptics on with the title's toggle (one haptic), then the start of the play (another).
    RunResult r =
        RunDemo("--seconds 2 --input \"0.5:down@100,1815 0.55:up 1:down@540,960 1.05:up\"");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.summary["state"], "Play");
    EXPECT_EQ(r.summary["haptics"], 2);
}

TEST_F(CrowdrunnerRun, OnlyATapInsideTheTitleBandStartsThePlay) {
    struct Case {
        const char* input;
        const char* state;
    };
    // Positions are X,Y with Y growing upwards. The rows close in on the edges: 1679 starts the
    // play and 1680 does not, while at the bottom 100 is dead and 145 is live.
    const Case cases[] = {
        {"0.5:down 0.55:up", "Play"},           // the screen centre
        {"0.5:down@540,1679 0.55:up", "Play"},  // just under the top slice
        {"0.5:down@540,1800 0.55:up", "Main"},  // the top slice
        {"0.5:down@540,1680 0.55:up", "Main"},  // its lower edge is dead too
        {"0.5:down@540,100 0.55:up", "Main"},   // the lowest 0.6 slice
        {"0.5:down@540,145 0.55:up", "Play"},
    };
    for (const Case& c : cases) {
        // The script holds spaces, so it is quoted for the shell to stay one argument.
        RunResult r = RunDemo(std::string("--seconds 1 --input \"") + c.input + "\"");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.summary["state"], c.state) << c.input;
    }
}

TEST_F(CrowdrunnerRun, ACompletedLevelIsStoredForTheNextRun) {
    RunResult first = RunDemo("--seconds 1.5 --input \"0.5:down 0.55:up 1:key:V\"");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.summary["state"], "LevelCompleted");
    EXPECT_EQ(first.summary["level"], 1);

    // A new process with no input, so level 1 has to come from the data folder.
    RunResult second = RunDemo("--seconds 1");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.summary["state"], "Main");
    EXPECT_EQ(second.summary["level"], 1);
    EXPECT_EQ(second.summary["levelId"], "02");
}

TEST_F(CrowdrunnerRun, AFullTapAfterTheRestartDelayRestartsAfterAGameOver) {
    // The press comes 0.02 s after the L key and the release 0.2 s after it; in the second run
    // both come at least 0.5 s after it.
    RunResult early = RunDemo("--seconds 2 --input \"0.5:down 0.55:up 1:key:L 1.02:down 1.2:up\"");
    ASSERT_EQ(early.exitCode, 0) << early.err;
    EXPECT_EQ(early.summary["state"], "GameOver") << "a press inside the delay never restarts";
    EXPECT_EQ(early.summary["sceneLoads"], 0);

    RunResult r = RunDemo("--seconds 2 --input \"0.5:down 0.55:up 1:key:L 1.5:down 1.55:up\"");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.summary["state"], "Main");
    EXPECT_EQ(r.summary["sceneLoads"], 1);
    EXPECT_EQ(r.summary["scene"], "KitDemo");
}

TEST_F(CrowdrunnerRun, UnknownSceneIsAClearErrorAndBadFlagsAreRefused) {
    RunResult r = RunDemo("--seconds 1 --scene NoSuchScene");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("NoSuchScene"), std::string::npos) << r.err;

    // Bad arguments end with 2, a scene that cannot be loaded with 1.
    RunResult bad = Run("--headless --screen huge");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("'huge'"), std::string::npos) << bad.err;

    RunResult help = Run("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--data-dir"), std::string::npos);
}

TEST_F(CrowdrunnerRun, ACorruptPreferenceFileIsKeptAsideAndPlayGoesOn) {
    {
        // The inner block closes the stream, so the bytes are written out before the game opens
        // the file.
        std::ofstream f(dataDir_ / "preferences.sqlite", std::ios::binary);
        f << "this is not a database, it is garbage that must not be lost";
    }
    RunResult r = RunDemo("--seconds 1 --input \"0.5:down 0.55:up 1:key:V\"");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("preferences.sqlite"), std::string::npos) << r.err;
    EXPECT_EQ(r.summary["state"], "LevelCompleted");
    bool keptAside = false;
    for (const auto& entry : fs::directory_iterator(dataDir_)) {
        std::string name = entry.path().filename().string();
        // rfind at position 0 is a starts-with test, so any suffix after this prefix is accepted.
        if (name.rfind("preferences.sqlite.corrupt", 0) == 0) keptAside = true;
    }
    EXPECT_TRUE(keptAside);
    RunResult next = RunDemo("--seconds 1");
    EXPECT_EQ(next.summary["level"], 1) << "the fresh store persists again";
}
