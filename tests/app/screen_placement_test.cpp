// What a player reads on the shipped screens is not covered: the title's "tap to play" lies off
// the crowd's column, the end screens keep their texts clear of the tutorial hand under a finger
// held at the centre of the screen, and the debug panel hides what lies under it.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/game_setup.h"
#include "app/input_player.h"
#include "app/input_script.h"
#include "gameplay/hand_tracking.h"
#include "gameplay/hierarchy.h"
#include "gameplay/player_spline_controller.h"
#include "gameplay/spline_character.h"
#include "kit/games/game.h"
#include "kit/services/localization.h"
#include "platform/input/key_code.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_rect.h"
#include "ui/debug/kvt_debugger_behavior.h"

namespace {

constexpr const char* kCanvas = "GameScreens/Canvas/";

// Boots a scene, plays scripted input and measures rectangles in screen pixels. The lookups throw
// when something is missing or hidden, which GoogleTest reports as a failure, so no test can pass
// by comparing a rectangle that is not on the screen.
class ScreenPlacement : public ::testing::Test {
protected:
    ScreenPlacement()
        : setup_(app::GameSetup::Start(app::Options{}, app::GamePurpose::Report)),
          runtime_(&setup_->Runtime()) {}
    ~ScreenPlacement() override { runtime_->Shutdown(); }

    void Boot(const std::string& scene) {
        ASSERT_TRUE(runtime_->Boot(scene));
        runtime_->Step(app::kHeadlessStep);
    }
    // Plays `script` (times from now) for `seconds`.
    void Play(const std::string& script, double seconds) {
        app::InputScriptResult input = app::ParseInputScript(script);
        ASSERT_TRUE(input.error.empty()) << input.error;
        // Script times count from this moment and not from the boot, so a test can call Play
        // several times in a row.
        const double start = runtime_->Time().Time();
        app::InputPlayer player(input.events, start);
        while (runtime_->Time().Time() < start + seconds) {
            // Input goes in before the step, so that an event due in this frame is seen by the
            // step that simulates it.
            player.BeforeFrame(*runtime_, app::kHeadlessStep);
            runtime_->Step(app::kHeadlessStep);
        }
    }
    engine::PixelRect Box(const std::string& path) const {
        engine::GameObject* o = runtime_->GetWorld().Find(std::string(kCanvas) + path);
        if (!o) throw std::runtime_error("no object " + path);
        // A hidden object may still have a rectangle, and comparing that would prove nothing about
        // what the player sees.
        if (!o->ActiveInHierarchy()) throw std::runtime_error(path + " is not shown");
        return o->GetComponent<engine::UIRect>()->ScreenRect();
    }
    // Searches the trees of every root object. None found is as much an error as two, since either
    // would leave it unclear what is being measured.
    template <class T>
    T& Only() const {
        std::vector<T*> found;
        for (engine::GameObject* root : runtime_->GetWorld().Roots())
            gameplay::CollectInTree(*root, found);
        if (found.size() != 1) throw std::runtime_error("not exactly one of a component");
        return *found.front();
    }
    // The tutorial hand's rectangle while it is drawn.
    engine::PixelRect Hand() const {
        engine::Image* hand = Only<gameplay::HandTracking>().m_hand.Get();
        if (!hand || !hand->IsActiveAndEnabled()) throw std::runtime_error("no hand is drawn");
        return hand->GetComponent<engine::UIRect>()->ScreenRect();
    }
    static bool Overlap(const engine::PixelRect& a, const engine::PixelRect& b) {
        // The comparisons are strict, so boxes that only share an edge do not overlap: 0 to 10 and
        // 10 to 20 are apart, 0 to 10 and 9 to 20 are not.
        return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
    }

    // Members are destroyed in reverse order: the log capture is made first and outlives the
    // setup, and `runtime_` points into the setup, which is still alive when the destructor shuts
    // the runtime down.
    engine::LogCapture log;
    std::unique_ptr<app::GameSetup> setup_;
    engine::Runtime* runtime_;
};

std::string Describe(const engine::PixelRect& r) {
    return fmt::format("[{},{} - {},{}]", r.min.x, r.min.y, r.max.x, r.max.y);
}

TEST_F(ScreenPlacement, TapToPlayLiesOffTheCrowdOnEveryLevelsTitle) {
    for (int level = 1; level <= 12; ++level) {
        const std::string scene = fmt::format("Level{}", level);
        SCOPED_TRACE(scene);
        // All twelve levels boot in turn on the same runtime, so the text, the camera and the
        // members are looked up again after each boot.
        Boot(scene);
        const engine::PixelRect text = Box("TitleScreen/TapToPlay");
        const engine::Camera* camera = engine::Camera::Main();
        ASSERT_NE(camera, nullptr);
        // Each member from its feet to above its head, on the screen.
        for (const auto& member : Only<gameplay::PlayerSplineController>().Members()) {
            ASSERT_TRUE(member);
            const glm::vec3 feet = member->GetTransform().Position();
            engine::PixelRect body;
            const glm::vec3 a = camera->WorldToScreenPoint(feet);
            const glm::vec3 b = camera->WorldToScreenPoint(feet + glm::vec3(0, 1.5f, 0));
            // Taking the minimum and maximum avoids assuming which point is higher on the screen,
            // and 40 pixels on each side give the line a body's width. Feet at (500, 300) and a
            // head at (504, 380) make a box from (460, 300) to (544, 380).
            body.min = glm::min(glm::vec2(a), glm::vec2(b)) - glm::vec2(40, 0);
            body.max = glm::max(glm::vec2(a), glm::vec2(b)) + glm::vec2(40, 0);
            EXPECT_FALSE(Overlap(text, body))
                << "TAP TO PLAY " << Describe(text) << " on a member " << Describe(body);
        }
    }
}

TEST_F(ScreenPlacement, TheGameOverTextsStayClearOfTheHandUnderAFingerHeldAtTheCentre) {
    Boot("Level7");  // lost by holding on
    // The press has no release, so the finger is still down when the game is lost and the hand is
    // still drawn.
    Play("0.5:down", 11.0);
    ASSERT_TRUE(kit::Game::Instance()->IsGameOver());
    // Throws if no hand is drawn, so the checks below cannot pass merely because the hand is gone.
    const engine::PixelRect hand = Hand();
    for (const char* text : {"GameOverScreen/Content/Title", "GameOverScreen/Content/TapToRetry"})
        EXPECT_FALSE(Overlap(Box(text), hand))
            << text << " " << Describe(Box(text)) << " under the hand " << Describe(hand);
}

TEST_F(ScreenPlacement, TheLevelCompletedTextsStayClearOfTheHandUnderAFingerHeldAtTheCentre) {
    Boot("Level1");
    Play("0.5:down", 1.0);
    // Called directly, so the test does not depend on the herd reaching the finish.
    kit::Game::Instance()->LevelCompleted();
    Play("", 1.5);  // the finger stays down while the screen fades in
    ASSERT_TRUE(kit::Game::Instance()->IsLevelCompleted());
    const engine::PixelRect hand = Hand();
    for (const char* text :
         {"LevelCompletedScreen/Content/Title", "LevelCompletedScreen/Content/TapToContinue"})
        EXPECT_FALSE(Overlap(Box(text), hand))
            << text << " " << Describe(Box(text)) << " under the hand " << Describe(hand);
}

TEST_F(ScreenPlacement, TheDebugPanelHidesTheTitleUnderIt) {
    Boot("Level3");
    Play("0:key:F1", 0.2);
    ui::KVTDebuggerBehavior* menu = ui::KVTDebuggerBehavior::Instance();
    ASSERT_NE(menu, nullptr);
    const engine::Image* panel = menu->GetComponent<engine::Image>();
    ASSERT_NE(panel, nullptr);
    // The image and the rectangle sit on the same object as the menu component, so this is the
    // area that the panel's colour fills.
    const engine::PixelRect area = menu->GetComponent<engine::UIRect>()->ScreenRect();
    EXPECT_TRUE(Overlap(area, Box("TitleScreen/GameTitle"))) << "the panel lies on the title";
    // Full alpha is what makes the overlap hide the title: with anything less, the text would
    // shine through the panel.
    EXPECT_FLOAT_EQ(panel->Color().a, 1.0f);
}

}  // namespace
