// Recordings and replays through the game executable: a recorded headless run replays to the
// same summary line and the same stored preferences (also when it starts from stored
// progress), a debug-menu save replays, and recordings of other builds or data, damaged or
// cut short ones, and replays that leave the recorded play are refused with their reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/game_copy.h"
#include "app/game_run.h"
#include "app/recording.h"
#include "platform/runtime/runtime.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using crtest::RunResult;

// Both scripts press and release, so that frames carry input; the second one loses crowd
// members on Level2, which the first run unlocks.
constexpr const char* kFirstRun = "--scene Level1 --seconds 30 --input \"0.5:down 6:up 6.5:down\"";
// There is no --scene here: the level comes from the stored progress, so this script has to run on
// the data folder that kFirstRun has already played in.
constexpr const char* kSecondRun = "--seconds 25 --input \"0.4:down 3:up 3.2:down 9:up 9.6:down\"";

// Binary mode keeps the bytes as they are, which matters because recordings are cut and edited by
// position. A file that cannot be opened reads as an empty string.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary that closes at the end of the statement, so the whole text is on disk
// before the game is started on it.
void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Leaves out the newline. Text without one comes back whole, since substr accepts npos as its
// length.
std::string FirstLine(const std::string& out) { return out.substr(0, out.find('\n')); }

app::PreferenceMap StoredPreferences(const fs::path& dataDir) {
    app::PreferenceMap prefs = app::ReadPreferenceFile(dataDir / engine::kPreferenceFileName);
    // A random UUID drawn for each new player.
    prefs.erase("KIV_ANALYTICS_USER_IDENTIFIER");
    return prefs;
}

// Runs the game as a separate process. Recordings, data folders and the error output all live in
// one temporary folder per test, so tests share no state.
class Replays : public ::testing::Test {
protected:
    RunResult Run(const std::string& args) {
        return crtest::RunGame(args, dir_.Path() / "stderr.txt");
    }
    fs::path Path(const std::string& name) const { return dir_.Path() / name; }
    // Records a headless run on the data folder `data`.
    RunResult Record(const std::string& args, const std::string& data, const std::string& file) {
        // The data folder and the recording's name are set here, so `args` carries only the scene,
        // the duration and the input.
        return Run("--headless --data-dir " + Path(data).string() + " --record-input " +
                   Path(file).string() + " " + args);
    }
    // Neither scene nor input is passed: both have to come from the recording. `data` must name a
    // folder that is empty or does not exist yet, or the replay is refused.
    RunResult Replay(const std::string& file, const std::string& data) {
        return Run("--replay " + Path(file).string() + " --data-dir " + Path(data).string());
    }
    testing_support::TempDir dir_{"replays"};
};

}  // namespace

TEST_F(Replays, ARecordedRunReplaysToTheSameSummaryAndStoredState) {
    RunResult first = Record(kFirstRun, "player", "first.jsonl");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // Read now, because the second run writes to the same folder and would replace this state.
    const app::PreferenceMap afterFirst = StoredPreferences(Path("player"));
    // The second run starts from the progress the first one stored.
    RunResult second = Record(kSecondRun, "player", "second.jsonl");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const app::PreferenceMap afterSecond = StoredPreferences(Path("player"));
    ASSERT_EQ(second.summary["scene"], "Level2") << second.out;
    ASSERT_GT(second.summary["lost"].get<int>(), 0) << "the script is meant to lose members";
    // If both runs stored the same preferences, comparing a replay with the wrong state could
    // still pass.
    ASSERT_NE(afterFirst, afterSecond);
    EXPECT_NE(ReadText(Path("second.jsonl")).find("[\"up\","), std::string::npos);

    // The members are references to the results above, which outlive the loop.
    struct Case {
        const char* file;
        const RunResult& recorded;
        const app::PreferenceMap& stored;
    } cases[] = {{"first.jsonl", first, afterFirst}, {"second.jsonl", second, afterSecond}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Each replay gets a new folder, such as replay-second.jsonl. The second run began with
        // stored progress, so its replay in an empty folder can match only if the recording brings
        // that progress along.
        const std::string folder = std::string("replay-") + c.file;
        RunResult replay = Replay(c.file, folder);
        ASSERT_EQ(replay.exitCode, 0) << replay.err;
        EXPECT_EQ(FirstLine(replay.out), FirstLine(c.recorded.out));
        EXPECT_EQ(StoredPreferences(Path(folder)), c.stored);
    }
}

TEST_F(Replays, TheDebugMenuSavesThePlaySoFarIntoTheDataFolder) {
    // F1 opens the menu; the press lands on its save button.
    RunResult run =
        Run("--headless --scene Level1 --seconds 2 --data-dir " + Path("player").string() +
            " --input \"0.5:key:F1 1:down@753,814 1.1:up@753,814\"");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<fs::path> saved;
    // rfind with position 0 can match only at the start of the name, so this is a prefix test that
    // skips the preferences and other files in the folder.
    for (const auto& entry : fs::directory_iterator(Path("player")))
        if (entry.path().filename().string().rfind("recording-", 0) == 0)
            saved.push_back(entry.path());
    ASSERT_EQ(saved.size(), 1u) << run.err;
    EXPECT_NE(run.err.find(saved[0].string()), std::string::npos) << "the log names the file";

    RunResult replay = Run("--replay " + saved[0].string());
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    app::ReadRecordingResult read = app::ReadRecording(saved[0]);
    ASSERT_EQ(read.error, "");
    // The save was made while the game was still running, so its end record is marked as not
    // complete. The replay must still stop after exactly the number of frames that this record
    // holds.
    EXPECT_FALSE(read.recording.end.complete);
    EXPECT_EQ(replay.summary["frames"].get<long>(), read.recording.end.frames);
    EXPECT_EQ(replay.summary["scene"], "Level1");
}

TEST_F(Replays, ARecordingOfOtherDataOrAnotherBuildOrCutShortIsRefusedWithItsReason) {
    // A copy of the game is used because the test changes one of its level files further down,
    // which must not touch the assets that other tests read.
    crtest::GameCopy game;
    auto record = [&](const std::string& file) {
        return game.Run("--headless " + std::string(kFirstRun) + " --data-dir " +
                        Path("player-" + file).string() + " --record-input " + Path(file).string());
    };
    ASSERT_EQ(record("good.jsonl").exitCode, 0);
    const std::string good = ReadText(Path("good.jsonl"));
    const std::string header = FirstLine(good);
    // Begins with the newline that FirstLine left out, so an edited header followed by `rest` is
    // again a well-formed file.
    const std::string rest = good.substr(header.size());

    // Edits the first match in the header only and leaves the recorded frames alone, so a refusal
    // can come only from the header.
    auto edited = [&](const std::string& what, const std::string& with) {
        std::string text = header;
        std::size_t at = text.find(what);
        // EXPECT is used because ASSERT cannot return from a lambda that yields a value. When
        // nothing matches, the header stays unedited and the case fails later, as the replay is
        // not refused.
        EXPECT_NE(at, std::string::npos) << what;
        if (at != std::string::npos) text.replace(at, what.size(), with);
        return text + rest;
    };
    // Cuts just before the last end record, so every remaining line is whole and only the ending
    // is missing. The "cut in a line" case below covers a file that stops partway through a line.
    auto withoutEnd = good.substr(0, good.rfind("{\"end\""));
    // The edits insert one digit after a matched prefix, so they work for any recorded value. A
    // hash ab12 becomes 0ab12, and a version 1.2 becomes 91.2, which still contains the expected
    // "recorded by version 9".
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"build", edited("\"executable\":\"fnv1a64:", "\"executable\":\"fnv1a64:0"),
         "refused: it was recorded by another build of the game"},
        {"version", edited("\"version\":\"", "\"version\":\"9"),
         "refused: it was recorded by version 9"},
        {"data file",
         edited("\"scenes/Level1.json\":\"fnv1a64:", "\"scenes/Level1.json\":\"fnv1a64:0"),
         "refused: the game data differ: assets/scenes/Level1.json has changed since the "
         "recording"},
        {"cut short", withoutEnd, "refused: the file is cut short: it ends after"},
        {"cut in a line", good.substr(0, good.size() / 2), "not a JSON value"},
        {"not a recording", "{\"dt\":0.1}\n", "is not a crowdrunner recording"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(Path("case.jsonl"), c.text);
        RunResult replay = game.Run("--replay " + Path("case.jsonl").string());
        // Exit code 1 stands for a recording refused before play. A replay that was played but
        // ended differently exits with 3, as the next test checks.
        EXPECT_EQ(replay.exitCode, 1);
        EXPECT_NE(replay.err.find(c.reason), std::string::npos) << replay.err;
        EXPECT_EQ(replay.out, "") << "nothing was played";
    }

    // The good recording replays on this copy, and no longer once a level file changes.
    RunResult replay = game.Run("--replay " + Path("good.jsonl").string());
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    // The added space changes the file's bytes but not its JSON value, so the refusal shows that
    // the content of the file is compared and not the parsed data.
    ASSERT_TRUE(game.Replace("scenes/Level1.json", "\"name\"", " \"name\""));
    replay = game.Run("--replay " + Path("good.jsonl").string());
    EXPECT_EQ(replay.exitCode, 1);
    EXPECT_NE(replay.err.find("assets/scenes/Level1.json has changed since the recording"),
              std::string::npos)
        << replay.err;
}

TEST_F(Replays, AReplayThatLeavesTheRecordedPlaySaysWhatDiffers) {
    ASSERT_EQ(Record(kFirstRun, "player", "run.jsonl").exitCode, 0);
    // Each pass of the loop below cuts from the comma before "in" through the first "]]", with 2
    // added to take in the brackets themselves. A frame line ending in ,"in":[["up",...]]} then
    // ends in } and remains valid JSON.
    std::string text = ReadText(Path("run.jsonl"));
    // Without its presses and releases, the crowd never leaves the start.
    for (std::size_t at; (at = text.find(",\"in\":[[")) != std::string::npos;)
        text.erase(at, text.find("]]", at) + 2 - at);
    // The header and the end record stay as recorded, so the file is accepted and played to its
    // end, and only then does the summary differ.
    WriteText(Path("run.jsonl"), text);
    RunResult replay = Replay("run.jsonl", "replay");
    EXPECT_EQ(replay.exitCode, 3);
    EXPECT_NE(replay.err.find("the replay did not end as the recorded run did: the summary's"),
              std::string::npos)
        << replay.err;
}

TEST_F(Replays, AReplayNeedsAnEmptyDataFolderAndLeavesAFullOneAlone) {
    ASSERT_EQ(Record(kFirstRun, "player", "run.jsonl").exitCode, 0);
    const app::PreferenceMap stored = StoredPreferences(Path("player"));
    RunResult replay = Replay("run.jsonl", "player");
    EXPECT_EQ(replay.exitCode, 1);
    EXPECT_NE(replay.err.find("is not empty"), std::string::npos) << replay.err;
    // A refused replay must not have written to the player's progress.
    EXPECT_EQ(StoredPreferences(Path("player")), stored);
}
