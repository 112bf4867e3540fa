// Shared pieces of the ui layer's tests: a session port that plays the game session (a Game
// that may be completed, the stored level, reloads and the tap input that may leave a
// completed level), and a runtime on a throw-away assets folder with the ui component types
// registered and that port installed.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/anim/register_anim_components.h"
#include "platform/log/log.h"
#include "platform/render/register_render_components.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/game_object.h"
#include "platform/ui/register_ui_components.h"
#include "support/temp_assets.h"
#include "support/test_support.h"
#include "ui/register_ui_screen_components.h"
#include "ui/session/session_port.h"

namespace ui_screens_test {

class FakeSession : public ui::SessionPort {
public:
    bool hasGame = true;
    bool levelCompleted = false;
    int level = 0;
    bool hasScreenButton = true;
    int reloads = 0;
    int skipsAllowed = 0;

    bool HasGame() const override { return hasGame; }
    bool IsLevelCompleted() const override { return hasGame && levelCompleted; }
    std::string LevelID() const override {
        std::string digits = std::to_string(level + 1);
        return digits.size() < 2 ? "0" + digits : digits;
    }
    int Level() const override { return level; }
    void SetLevel(int value) override { level = value; }
    bool LoadStoredLevel() override {
        if (!hasGame) return false;
        ++reloads;
        return true;
    }
    bool AllowSkipLevelCompleted() override {
        if (!hasScreenButton) return false;
        ++skipsAllowed;
        return true;
    }
};

struct RuntimeConfig {
    int width = 1080;
    int height = 1920;
    bool installSession = true;
};

class UiTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    explicit UiTest(RuntimeConfig config = {}) { Start(config); }

    // Replaces the runtime with a fresh one on the same assets folder.
    void Start(RuntimeConfig config) {
        runtime.reset();
        session = nullptr;
        runtime = std::make_unique<engine::Runtime>(testing_support::Options(
            {.assets = assets.Resources(), .width = config.width, .height = config.height}));
        engine::RegisterUiComponents(runtime->Components());
        engine::RegisterAnimComponents(runtime->Components());
        engine::RegisterRenderComponents(runtime->Components());
        ui::RegisterUiScreenComponents(runtime->Components());
        if (config.installSession)
            session = &runtime->Services().Set<ui::SessionPort>(std::make_unique<FakeSession>());
    }

    FakeSession& Session() { return static_cast<FakeSession&>(*session); }
    engine::Runtime& Rt() { return *runtime; }
    engine::World& World() { return runtime->GetWorld(); }
    engine::Input& In() { return runtime->GetInput(); }

    void Frame() { runtime->Step(kFrame); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Runs frames for `seconds` of real time.
    void RunReal(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }

    // Writes a template file under the assets folder's templates.
    void Template(const std::string& name, const std::string& json) const {
        assets.Write("templates/" + name + ".json", json);
    }

    engine::LogCapture log;
    serial_test::TempAssets assets;
    std::unique_ptr<engine::Runtime> runtime;
    ui::SessionPort* session = nullptr;
};

}  // namespace ui_screens_test
