// What the game says when it cannot start as asked: without its assets folder, with a CA file
// that cannot serve, and in a window without a usable font. One line on standard error, a
// non-zero exit, nothing played. A font under the assets that cannot be used is one error, and
// the window plays with the system's copy.
#include <gtest/gtest.h>

#include <cstdlib>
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

// A window run on SDL's offscreen driver (no display needed).
std::string WindowRun(const GameCopy& game) {
    return "SDL_VIDEODRIVER=offscreen " + game.Binary().string() +
           " --scene Level1 --seconds 0.5 --data-dir " + game.DataDir().string();
}

class CorruptFontRun : public testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kSystemFonts / "DejaVuSans.ttf")) GTEST_SKIP() << "no DejaVu";
        fs::create_directories(game.Assets() / "fonts");
        // Cut short: the tables run past the end of the file.
        const std::string font = testing_support::ReadFile(kSystemFonts / "DejaVuSans.ttf");
        testing_support::WriteFile(game.Assets() / "fonts" / "DejaVuSans.ttf",
                                   font.substr(0, font.size() / 2));
    }
    const fs::path kSystemFonts = "/usr/share/fonts/truetype/dejavu";
    GameCopy game;
};

TEST_F(CorruptFontRun, TheWindowPlaysWithTheSystemFontAfterOneError) {
    const std::string font = testing_support::ReadFile(kSystemFonts / "DejaVuSans.ttf");
    const fs::path file = game.Assets() / "fonts" / "DejaVuSans.ttf";
    const std::pair<std::string, std::string> cases[] = {
        {font.substr(0, font.size() / 2), "cut short"},
        {font.substr(0, 2000), "cut short"},
        {"", "an empty file"},
    };
    for (const auto& [bytes, why] : cases) {
        SCOPED_TRACE(std::to_string(bytes.size()) + " bytes");
        testing_support::WriteFile(file, bytes);
        RunResult r = crtest::RunCommandLine(WindowRun(game), game.DataDir() / "stderr.txt");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.summary["scene"], "Level1") << r.out;
        EXPECT_NE(r.err.find("[error] font " + file.string() + ": " + why), std::string::npos)
            << r.err;
        EXPECT_EQ(r.err.find("[error]"), r.err.rfind("[error]")) << "one error\n" << r.err;
    }
}

TEST_F(CorruptFontRun, WithoutAnyUsableFontTheWindowSaysSoAndExits) {
    // The system's font folder hidden in a mount namespace of the run's own.
    testing_support::TempDir empty("no-fonts");
    if (std::system("unshare -m true 2>/dev/null") != 0)
        GTEST_SKIP() << "no mount namespace for this user";
    RunResult r =
        crtest::RunCommandLine("unshare -m sh -c 'mount --bind " + empty.Path().string() + " " +
                                   kSystemFonts.string() + " && exec env " + WindowRun(game) + "'",
                               game.DataDir() / "stderr.txt");
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("crowdrunner: cannot draw the game"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("no usable DejaVuSans.ttf"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find((game.Assets() / "fonts" / "DejaVuSans.ttf").string() + ": cut short"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(r.summary.is_null());
}

}  // namespace
