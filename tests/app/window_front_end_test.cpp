// The window front end: screenshots of the kit's sample scene, the quit path of a closed
// window, and the one-line refusal without a display. Window runs use the display the test
// script provides (Xvfb) and otherwise SDL's offscreen driver.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>

#include "app/command_line.h"
#include "app/game_run.h"
#include "app/window_front_end.h"
#include "platform/log/log.h"
#include "platform/prefs/sqlite_preference_store.h"
#include "platform/window/frame_overlap.h"
#include "platform/window/png_file.h"
#include "platform/window/window.h"
#include "support/files.h"

namespace {

using GameRun = crtest::RunResult;

// Runs the game with `env` (an env(1) argument list) in front and `args` after it.
GameRun RunGame(const std::string& env, const std::string& args, const std::filesystem::path& dir) {
    return crtest::RunCommandLine("env " + env + " " + CROWDRUNNER_BINARY + " " + args,
                                  dir / "stderr.txt");
}

// The test script's X server when there is one, else pictures without a display.
std::string DisplayEnv() {
    const char* display = std::getenv("DISPLAY");
    return display && *display ? "-u SDL_VIDEODRIVER" : "SDL_VIDEODRIVER=offscreen";
}

// Pixels brighter than most of the dark background, in rows [top, bottom) of the picture
// (rows counted from the top).
int LightPixels(const engine::RgbaPicture& p, int top, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < p.size.x; ++x) {
            const std::uint8_t* px = &p.pixels[(static_cast<std::size_t>(y) * p.size.x + x) * 4];
            if (px[0] > 200 && px[1] > 200 && px[2] > 200) ++n;
        }
    return n;
}

// Rows of a band given by UI anchors (fractions of the height from the bottom).
int Row(const engine::RgbaPicture& p, float anchorY) {
    return static_cast<int>((1.0f - anchorY) * static_cast<float>(p.size.y));
}

class WindowRunOnGl : public ::testing::Test {
protected:
    testing_support::TempDir dir{"window-run"};
    std::string DataDir() const { return (dir.Path() / "data").string(); }

    // The kit's sample scene in SDL's offscreen window, pressed, released and completed.
    app::Options KitDemoPlay() const {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        app::ParseResult parsed =
            app::ParseCommandLine({"--scene", "KitDemo", "--data-dir", DataDir(), "--input",
                                   "0.1:down 0.15:up 0.3:key:V"});
        EXPECT_EQ(parsed.error, "");
        return parsed.options;
    }
    // A frame hook that closes the window after `frames` frames.
    static std::function<void(engine::Window&, long)> CloseAfter(long frames) {
        return [frames](engine::Window& window, long n) {
            if (n == frames) window.RequestClose();
        };
    }
};

TEST_F(WindowRunOnGl, ScreenshotsPictureTheContentAtTheMomentAsked) {
    const std::filesystem::path title = dir.Path() / "title.png";
    const std::filesystem::path playing = dir.Path() / "playing.png";
    GameRun a = RunGame(
        DisplayEnv(),
        "--scene KitDemo --seconds 2 --screenshot " + title.string() + " --data-dir " + DataDir(),
        dir.Path());
    ASSERT_EQ(a.exitCode, 0) << a.err;
    GameRun b = RunGame(DisplayEnv(),
                        "--scene KitDemo --seconds 2 --input \"0.5:down 0.55:up\" --screenshot " +
                            playing.string() + " --data-dir " + DataDir(),
                        dir.Path());
    ASSERT_EQ(b.exitCode, 0) << b.err;
    EXPECT_EQ(nlohmann::json::parse(b.out)["state"], "Play");

    engine::RgbaPicture t = engine::ReadRgbaPng(title);
    ASSERT_EQ(t.size, glm::ivec2(1080, 1920));
    // The game title in its band (anchors 0.62 to 0.74), LEVEL 01 in its own (0.52 to 0.6),
    // the tap instruction in its own (0.02 to 0.085), and nothing light on the dark background
    // between the title and the haptics toggle in the top corner.
    EXPECT_GT(LightPixels(t, Row(t, 0.74f), Row(t, 0.62f)), 2000);
    EXPECT_GT(LightPixels(t, Row(t, 0.6f), Row(t, 0.52f)), 1000);
    EXPECT_GT(LightPixels(t, Row(t, 0.085f), Row(t, 0.02f)), 800);
    EXPECT_EQ(LightPixels(t, Row(t, 0.9f), Row(t, 0.76f)), 0);

    // After the tap: the in-game level label at the top (0.86 to 0.93), the title gone.
    engine::RgbaPicture p = engine::ReadRgbaPng(playing);
    ASSERT_EQ(p.size, glm::ivec2(1080, 1920));
    EXPECT_GT(LightPixels(p, Row(p, 0.93f), Row(p, 0.86f)), 500);
    EXPECT_EQ(LightPixels(p, Row(p, 0.74f), Row(p, 0.62f)), 0);
}

TEST_F(WindowRunOnGl, WithoutADisplayItSaysSoInOneLineAndFails) {
    for (const char* env : {"-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11",
                            "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER"}) {
        GameRun r = RunGame(env, "--scene KitDemo --seconds 1 --data-dir " + DataDir(), dir.Path());
        EXPECT_EQ(r.exitCode, 1) << env;
        EXPECT_EQ(r.out, "") << env;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find("cannot open a window"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
    }
}

TEST_F(WindowRunOnGl, ClosingTheWindowTakesTheQuitPath) {
    app::WindowRunHooks hooks;
    hooks.afterFrame = CloseAfter(40);
    std::ostringstream out, err;
    ASSERT_EQ(app::RunWindow(KitDemoPlay(), out, err, hooks), 0) << err.str();

    nlohmann::json summary = nlohmann::json::parse(out.str());
    EXPECT_EQ(summary["frames"], 40);
    EXPECT_EQ(summary["state"], "LevelCompleted");
    // The completed level is stored, and the analytics events wait in their files.
    EXPECT_GT(summary["analyticsPending"].get<int>(), 0);
    auto prefs = engine::SqlitePreferenceStore::Open(std::filesystem::path(DataDir()) /
                                                     "preferences.sqlite");
    ASSERT_TRUE(prefs.store) << prefs.error;
    EXPECT_EQ(prefs.store->GetInt("KivGame_Level"), 1);
}

TEST_F(WindowRunOnGl, FramesTooSlowForTheRateAreShownAfterTheNextStepAndPlayTheSame) {
    app::WindowRunHooks hooks;
    // Each step takes longer than the 60 fps period.
    hooks.afterStep = [](engine::Runtime&, engine::GameView&, long) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    };
    hooks.afterFrame = CloseAfter(30);
    engine::LogCapture log(false);
    std::ostringstream out, err;
    ASSERT_EQ(app::RunWindow(KitDemoPlay(), out, err, hooks), 0) << err.str();

    nlohmann::json summary = nlohmann::json::parse(out.str());
    EXPECT_EQ(summary["frames"], 30);
    EXPECT_EQ(summary["state"], "LevelCompleted");
    // The first late frames are shown at once, every later one after the next step.
    const int late = engine::FrameOverlap::kLateToOverlap;
    EXPECT_TRUE(log.Contains(", " + std::to_string(30 - late) + " shown after the next step"))
        << testing::PrintToString(log.Messages());
}

TEST(WindowCommandLine, ScreenshotNeedsAFileAndTheWindow) {
    EXPECT_EQ(app::ParseCommandLine({"--screenshot", "a.png"}).options.screenshot, "a.png");
    EXPECT_NE(app::ParseCommandLine({"--screenshot"}).error, "");
    EXPECT_NE(app::ParseCommandLine({"--headless", "--screenshot", "a.png"}).error, "");
}

}  // namespace
