// The session's screens on phones of many sizes and on a landscape screen, in English and in
// French: the window front end plays Level1 at each size, through the title, the game, game
// over and level completed, and on each of those screens every text must sit on one line in
// its box (the level hint may take two), inside the screen, and clear of the other texts,
// as measured from the drawn layout. The in-game screen is also checked with the hint of every
// level in its place. With CROWDRUNNER_SCREENSHOT_DIR set, every checked frame
// is also written there as <size>-<language>-<screen>.png; a frame that fails is always
// written to GoogleTest's temporary folder, and the failure names its picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/command_line.h"
#include "app/window_front_end.h"
#include "kit/games/game.h"
#include "kit/services/localization.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/text.h"
#include "platform/window/game_view.h"
#include "support/files.h"
#include "text_fit.h"

namespace {

struct ScreenCase {
    int width;
    int height;
    const char* language;  // "en" or "fr"
};

std::string CaseName(const ScreenCase& c) {
    return fmt::format("{}x{}-{}", c.width, c.height, c.language);
}
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << CaseName(c); }

const ScreenCase kCases[] = {
    {720, 1280, "en"},  {720, 1280, "fr"},  {1080, 1920, "en"}, {1080, 1920, "fr"},
    {1080, 2400, "en"}, {1080, 2400, "fr"}, {1440, 3200, "en"}, {1440, 3200, "fr"},
    {1920, 1080, "en"}, {1920, 1080, "fr"},
};

// A screen of the session to check: at which frame, in which game state, and the objects
// whose texts must be drawn on it.
struct Visit {
    long frame;
    const char* screen;
    kit::EGameState state;
    std::set<std::string> texts;
};

// Frames at 60 a second. The script taps to play at 0.5 s; game over is called at 2 s and
// its screen shows 0.5 s later; the tap at 3.6 s starts the level again, the tap at 4.6 s
// plays it, level completed is called at 5 s, and its instruction has faded in 0.9 s later.
const Visit kVisits[] = {
    {24, "title", kit::EGameState::Main, {"GameTitle", "LevelLabel", "TapToPlay"}},
    {90, "ingame", kit::EGameState::Play, {"LevelLabel", "Hint"}},
    {190, "gameover", kit::EGameState::GameOver, {"Title", "TapToRetry"}},
    {370, "completed", kit::EGameState::LevelCompleted, {"Title", "TapToContinue"}},
};
// The hints of every level, shown in the same box on the in-game screen.
const char* const kHintIds[] = {"hint_level1", "hint_level2", "hint_level3",
                                "hint_level4", "hint_level5", "hint_level6",
                                "hint_level7", "hint_level8", "hint_free_steering"};
constexpr long kGameOverFrame = 120;
constexpr long kCompleteFrame = 300;
constexpr const char* kScript = "0.5:down 0.55:up 3.6:down 3.65:up 4.6:down 4.65:up";
constexpr const char* kSeconds = "6.4";

class ScreenSizesOnGl : public ::testing::TestWithParam<ScreenCase> {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::unsetenv("LANGUAGE");
        ::unsetenv("LC_MESSAGES");
        ::setenv("LC_ALL", GetParam().language == std::string("fr") ? "fr_FR.UTF-8" : "en_US.UTF-8",
                 1);
        if (const char* dir = std::getenv("CROWDRUNNER_SCREENSHOT_DIR"); dir && *dir) shots_ = dir;
    }
    void TearDown() override { ::unsetenv("LC_ALL"); }

    testing_support::TempDir dir{"screen-sizes"};
    std::filesystem::path shots_;
};

}  // namespace

TEST_P(ScreenSizesOnGl, EveryTextOfEverySessionScreenFitsItsBoxOnOneLine) {
    const ScreenCase& c = GetParam();
    app::ParseResult parsed = app::ParseCommandLine(
        {"--scene", "Level1", "--screen", fmt::format("{}x{}", c.width, c.height), "--data-dir",
         (dir.Path() / "data").string(), "--seconds", kSeconds, "--input", kScript, "--screenshot",
         (dir.Path() / "last.png").string()});
    ASSERT_EQ(parsed.error, "");

    const glm::vec2 screen(static_cast<float>(c.width), static_cast<float>(c.height));
    crtest::TextFitRules rules;
    rules.mayWrap = {"Hint"};
    std::vector<std::string> problems;
    std::set<std::string> visited;

    // Draws the frame and adds what does not fit; saves the picture as asked.
    auto check = [&](engine::Runtime& runtime, engine::GameView& view,
                     const std::string& screenName, const std::set<std::string>& expected) {
        const std::string context = CaseName(c) + " " + screenName;
        view.Draw(runtime, 1.0f / 60.0f);
        const std::vector<engine::DrawnText>& texts = view.Overlay().DrawnTexts();
        std::vector<std::string> found = crtest::TextFitProblems(texts, screen, rules, context);
        std::set<std::string> drawn;
        for (const engine::DrawnText& t : texts) drawn.insert(t.graphic->GetGameObject().Name());
        for (const std::string& name : expected)
            if (!drawn.count(name)) found.push_back(context + ": no text of " + name + " drawn");
        const std::string file = CaseName(c) + "-" + screenName + ".png";
        if (!shots_.empty()) {
            EXPECT_EQ(view.Target().WritePng(shots_ / file), "");
        }
        if (!found.empty()) {
            const std::filesystem::path picture =
                std::filesystem::path(::testing::TempDir()) / ("crowdrunner-" + file);
            (void)view.Target().WritePng(picture);
            found.back() += " (picture: " + picture.string() + ")";
        }
        problems.insert(problems.end(), found.begin(), found.end());
    };

    app::WindowRunHooks hooks;
    hooks.afterStep = [&](engine::Runtime& runtime, engine::GameView& view, long frame) {
        kit::Game* game = kit::Game::Instance();
        if (frame == kGameOverFrame && game) game->GameOver();
        if (frame == kCompleteFrame && game) game->LevelCompleted();
        for (const Visit& visit : kVisits) {
            if (visit.frame != frame) continue;
            visited.insert(visit.screen);
            if (!game || game->State() != visit.state) {
                problems.push_back(CaseName(c) + " " + visit.screen +
                                   ": the game is not in the expected state");
                continue;
            }
            check(runtime, view, visit.screen, visit.texts);
            if (visit.state != kit::EGameState::Play) continue;
            // Every level's hint has the same box as Level1's: each in turn, then Level1's again.
            engine::GameObject* hint = runtime.GetWorld().Find("LevelHint/Hint");
            engine::Text* label = hint ? hint->GetComponent<engine::Text>() : nullptr;
            if (!label) {
                problems.push_back(CaseName(c) + ": no level hint");
                continue;
            }
            const std::string own = label->GetText();
            for (const char* id : kHintIds) {
                label->SetText(kit::Localization::GetString(id, c.language));
                check(runtime, view, std::string(visit.screen) + "-" + id, visit.texts);
            }
            label->SetText(own);
        }
    };
    std::ostringstream out, err;
    ASSERT_EQ(app::RunWindow(parsed.options, out, err, hooks), 0) << err.str();

    for (const std::string& p : problems) ADD_FAILURE() << p;
    EXPECT_EQ(visited.size(), std::size(kVisits)) << "screens checked";
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenSizesOnGl, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ScreenCase>& info) {
                             return fmt::format("{}x{}_{}", info.param.width, info.param.height,
                                                info.param.language);
                         });
