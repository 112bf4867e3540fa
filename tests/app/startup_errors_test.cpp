// What the game says when it cannot start as asked: without its assets folder, and with a CA
// file that cannot serve. One line on standard error, a non-zero exit, nothing played.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/game_copy.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using crtest::GameCopy;
using crtest::RunResult;

int Lines(const std::string& text) {
    int lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

TEST(StartupErrors, WithoutAssetsTheErrorNamesTheFoldersSearched) {
    GameCopy game;
    fs::remove_all(game.Assets());
    for (const char* args : {"--headless --seconds 1", "--check-scenes"}) {
        SCOPED_TRACE(args);
        RunResult r = game.Run(std::string(args) + " --data-dir " + game.DataDir().string());
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(Lines(r.err), 1) << r.err;
        EXPECT_NE(r.err.find((game.Binary().parent_path() / "assets").string()), std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find(game.Assets().string()), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("Boot.json"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST(StartupErrors, AMissingCaFileIsRefusedBeforeTheGameStarts) {
    testing_support::TempDir dir("ca-file-run");
    const fs::path missing = dir.Path() / "missing.pem";
    RunResult r =
        crtest::RunGameAt(CROWDRUNNER_BINARY,
                          "--headless --seconds 1 --collector 127.0.0.1:9 --ca-file " +
                              missing.string() + " --data-dir " + (dir.Path() / "data").string(),
                          dir.Path() / "stderr.txt");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--ca-file: '" + missing.string() + "': no such file"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(dir.Path() / "data")) << "nothing was started";
}

}  // namespace
