// The data folder from the game's point of view: one running game holds it, a second is refused
// at start and touches nothing there, a killed game leaves it free, a path that cannot be a
// folder is a bad argument, and a folder that cannot be written still lets the game play.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "app/game_run.h"
#include "platform/files/data_folder_lock.h"
#include "support/file_permissions.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using crtest::RunGame;

// Every entry under the folder with its size and last write time.
std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> Snapshot(
    const fs::path& folder) {
    std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> entries;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        entries[e.path().lexically_relative(folder).string()] = {
            e.is_regular_file() ? e.file_size() : 0, e.last_write_time()};
    return entries;
}

TEST(DataFolderRun, ASecondGameOnAHeldFolderIsRefusedAndTouchesNothingThere) {
    testing_support::TempDir data("held-data"), logs("held-logs");
    engine::DataFolderClaim holder = engine::ClaimDataFolder(data.Path());
    ASSERT_EQ(holder.outcome, engine::DataFolderOutcome::Held) << holder.message;
    const auto before = Snapshot(data.Path());

    crtest::RunResult r =
        RunGame("--headless --scene KitDemo --seconds 1 --data-dir " + data.Path().string(),
                logs.Path() / "stderr.txt");
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("'" + data.Path().string() + "' is in use by another running game"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(r.summary.is_null()) << "the refused game does not run";
    // No preference store, no analytics folder, the holder's lock file as it was.
    EXPECT_EQ(Snapshot(data.Path()), before);
    EXPECT_EQ(testing_support::ReadFile(data.Path() / "running.lock"),
              std::to_string(::getpid()) + "\n");
}

TEST(DataFolderRun, WhileOneGamePlaysASecondIsRefusedAndAKilledGameLeavesTheFolderFree) {
    testing_support::TempDir data("killed-data"), logs("killed-logs");
    const fs::path lockFile = data.Path() / "running.lock";
    crtest::GameProcess first({"--headless", "--realtime", "--scene", "KitDemo", "--seconds", "100",
                               "--data-dir", data.Path().string()},
                              logs.Path() / "first.out", logs.Path() / "first.err");
    ASSERT_GT(first.Pid(), 0);
    const std::string holderText = std::to_string(first.Pid()) + "\n";
    ASSERT_TRUE(testing_support::WaitFor([&] {
        return testing_support::ReadFile(lockFile) == holderText;
    })) << testing_support::ReadFile(logs.Path() / "first.err");

    crtest::RunResult second =
        RunGame("--headless --scene KitDemo --seconds 0.2 --data-dir " + data.Path().string(),
                logs.Path() / "second.err");
    EXPECT_EQ(second.exitCode, 1) << second.err;
    EXPECT_NE(second.err.find("(process " + std::to_string(first.Pid()) + ")"), std::string::npos)
        << second.err;

    first.Kill();
    crtest::RunResult third =
        RunGame("--headless --scene KitDemo --seconds 0.2 --data-dir " + data.Path().string(),
                logs.Path() / "third.err");
    EXPECT_EQ(third.exitCode, 0) << third.err;
    EXPECT_EQ(third.summary["scene"], "KitDemo");
}

TEST(DataFolderRun, ADataDirThatIsNotAFolderIsABadArgumentAndLeftAsItIs) {
    testing_support::TempDir dir("not-a-folder");
    fs::path file = dir.Write("settings.txt", "a file, not a folder");
    for (const fs::path& path : {file, file / "data"}) {
        crtest::RunResult r = RunGame("--headless --seconds 1 --data-dir " + path.string(),
                                      dir.Path() / "stderr.txt");
        EXPECT_EQ(r.exitCode, 2) << path;
        EXPECT_NE(r.err.find("--data-dir: '" + path.string() + "' is not a folder"),
                  std::string::npos)
            << r.err;
        EXPECT_TRUE(r.summary.is_null());
    }
    EXPECT_EQ(testing_support::ReadFile(file), "a file, not a folder");
}

TEST(DataFolderRun, AFolderThatCannotBeWrittenStillLetsTheGamePlay) {
    // Nothing can be created in /proc, not even by root.
    testing_support::TempDir logs("unwritable-logs");
    crtest::RunResult r = RunGame(
        "--headless --scene KitDemo --seconds 1 --input \"0.5:down 0.55:up 0.7:key:V\" "
        "--data-dir /proc",
        logs.Path() / "stderr.txt");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.summary["state"], "LevelCompleted");
    EXPECT_NE(r.err.find("will not persist"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists("/proc/running.lock"));
}

// Lines of all the event files in the analytics folder that name `event`.
int TrackedEvents(const fs::path& data, const std::string& event) {
    int count = 0;
    for (const auto& e : fs::directory_iterator(data / "KivAnalytics")) {
        const std::string text = testing_support::ReadFile(e.path());
        for (std::size_t at = text.find("\"" + event + "\""); at != std::string::npos;
             at = text.find("\"" + event + "\"", at + 1))
            ++count;
    }
    return count;
}

TEST(DataFolderRun, AReadOnlyFolderPlaysTheStoredLevelWithOneErrorAndNoFreshInstall) {
    testing_support::TempDir dir("read-only-data");
    const fs::path data = dir.Path() / "data";
    crtest::RunResult won = RunGame(
        "--headless --scene Level1 --seconds 60 --input 0.5:down "
        "--data-dir " +
            data.string(),
        dir.Path() / "won.txt");
    ASSERT_EQ(won.summary["state"], "LevelCompleted") << won.err;
    ASSERT_EQ(won.summary["level"], 1);
    ASSERT_EQ(TrackedEvents(data, "app_install"), 1);

    // The folder refuses new files (its analytics folder stays writable, to see what is
    // tracked).
    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
    crtest::RunResult r =
        crtest::RunCommandLine(testing_support::ObeyingFileModesPrefix() + CROWDRUNNER_BINARY +
                                   " --headless --seconds 1 --data-dir " + data.string(),
                               dir.Path() / "stderr.txt");
    fs::permissions(data, fs::perms::owner_all);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.summary["level"], 1) << "the stored level plays";
    EXPECT_EQ(r.summary["levelId"], "02");
    EXPECT_EQ(r.summary["scene"], "Level2");
    int errors = 0;
    for (std::size_t at = r.err.find("[error]"); at != std::string::npos;
         at = r.err.find("[error]", at + 1))
        ++errors;
    EXPECT_EQ(errors, 1) << r.err;
    EXPECT_NE(r.err.find("will not persist"), std::string::npos) << r.err;
    EXPECT_EQ(TrackedEvents(data, "app_install"), 1) << "no fresh install is tracked";
}

}  // namespace
