// A runtime with one playable scene for the tap input tests: a Game that loads when the
// scene is created, and a full-screen text object carrying a button and a GameScreenButton.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "kit/games/call_first_load_game_on_last_awake.h"
#include "kit/games/game.h"
#include "kit/games/game_screen_button.h"
#include "platform/core/event.h"
#include "platform/log/log.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "support/test_support.h"

namespace input_test {

struct SceneConfig {
    int width = 1080;
    int height = 1920;
    kit::EGameRestartMode restartMode = kit::EGameRestartMode::HardSceneReload;
    float delayBeforeCanRestart = 0.1f;
    bool handleRestart = false;
    // Resource folder; empty: the game's own.
    std::filesystem::path assets{};
};

// Counts the firings of one static event while it lives.
class EventCounter {
public:
    explicit EventCounter(engine::Event<>& event)
        : event_(event), id_(event.Subscribe([this] { ++count; })) {}
    ~EventCounter() { event_.Unsubscribe(id_); }
    EventCounter(const EventCounter&) = delete;
    EventCounter& operator=(const EventCounter&) = delete;
    int count = 0;

private:
    engine::Event<>& event_;
    engine::EventId id_;
};

class TapScene {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    explicit TapScene(SceneConfig config = {})
        : config_(config),
          runtime_(std::make_unique<engine::Runtime>(testing_support::Options(
              {.assets = config.assets, .width = config.width, .height = config.height}))) {
        runtime_->Scenes().AddToBuild("Level", [cfg = config_] { return Build(cfg); });
    }

    static std::vector<std::unique_ptr<engine::GameObject>> Build(const SceneConfig& cfg) {
        std::vector<std::unique_ptr<engine::GameObject>> roots;
        auto game = std::make_unique<engine::GameObject>("Game");
        auto& g = game->AddComponent<kit::Game>();
        g.restartMode = cfg.restartMode;
        g.delayBeforeCanRestart = cfg.delayBeforeCanRestart;
        game->AddComponent<kit::CallFirstLoadGame_OnLastAwake>();
        roots.push_back(std::move(game));

        auto tap = std::make_unique<engine::GameObject>("TapToPlay");
        tap->AddComponent<engine::Text>();
        tap->AddComponent<engine::Button>();
        tap->AddComponent<kit::GameScreenButton>().handleRestart = cfg.handleRestart;
        roots.push_back(std::move(tap));
        return roots;
    }

    // Boots the scene and runs its first frame (the before-first-frame steps).
    void Boot() {
        ASSERT_TRUE(runtime_->Boot("Level"));
        Frame();
    }

    engine::Runtime& Rt() { return *runtime_; }
    engine::Input& In() { return runtime_->GetInput(); }
    kit::Game& Game() { return *kit::Game::Instance(); }
    kit::GameScreenButton& Button() { return *kit::GameScreenButton::Instance(); }
    engine::Text& TapText() { return *Button().m_textRaycastTarget; }
    kit::EGameState State() { return Game().State(); }
    int SceneLoads() { return runtime_->Scenes().LoadCount(); }
    // Every log line since the scene was made.
    const engine::LogCapture& Log() const { return quiet_; }

    void Frame() { runtime_->Step(kFrame); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Press(float x, float y) {
        In().PointerDown({x, y});
        Frame();
    }
    void Release(float x, float y) {
        In().PointerUp({x, y});
        Frame();
    }
    void Tap(float x, float y) {
        Press(x, y);
        Release(x, y);
    }
    // Starts the game with a tap in the middle of the screen.
    void StartWithTap() {
        Tap(static_cast<float>(config_.width) / 2, static_cast<float>(config_.height) / 2);
        ASSERT_EQ(State(), kit::EGameState::Play);
    }

private:
    engine::LogCapture quiet_;
    SceneConfig config_;
    std::unique_ptr<engine::Runtime> runtime_;
};

}  // namespace input_test
