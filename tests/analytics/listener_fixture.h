// Shared pieces of the game-event tests: a fixture that plays one "process" of the game (a
// runtime with an analytics context of its own, the created records captured from the event
// manager instead of the event store) and scene builders for the session.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "analytics/analytics_context.h"
#include "analytics/analytics_event.h"
#include "analytics/analytics_helper.h"
#include "analytics/analytics_listener.h"
#include "analytics/kiv_analytics_manager.h"
#include "analytics/kiv_games_sdk_behavior.h"
#include "kit/games/call_first_load_game_on_last_awake.h"
#include "kit/games/game.h"
#include "kit/games/level_manager.h"
#include "platform/packages/publisher_sdk.h"
#include "platform/runtime/engine.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/game_object.h"

namespace game_events_test {

using Json = nlohmann::json;

// What a scene holds. Every scene with a Game also gets a first-load trigger.
struct SceneContent {
    bool game = true;
    bool listener = false;
    bool sdk = false;
    bool levelManager = false;
    kit::EGameRestartMode restartMode = kit::EGameRestartMode::HardSceneReload;
    bool immediateStart = false;
};

inline engine::SceneManager::Builder BuildScene(SceneContent content) {
    return [content] {
        std::vector<std::unique_ptr<engine::GameObject>> roots;
        if (content.game) {
            auto game = std::make_unique<engine::GameObject>("Game");
            auto& g = game->AddComponent<kit::Game>();
            g.restartMode = content.restartMode;
            g.immediateStart = content.immediateStart;
            g.delayBeforeCanRestart = 0.0f;
            game->AddComponent<kit::CallFirstLoadGame_OnLastAwake>();
            roots.push_back(std::move(game));
        }
        if (content.levelManager) {
            auto levels = std::make_unique<engine::GameObject>("Levels");
            levels->AddComponent<kit::LevelManager>().leveling = true;
            roots.push_back(std::move(levels));
        }
        if (content.listener) {
            auto listener = std::make_unique<engine::GameObject>("Analytics");
            listener->AddComponent<analytics::AnalyticsListener>();
            roots.push_back(std::move(listener));
        }
        if (content.sdk) {
            auto sdk = std::make_unique<engine::GameObject>("PublisherSDK");
            sdk->AddComponent<analytics::KivGamesSDKBehavior>();
            roots.push_back(std::move(sdk));
        }
        return roots;
    };
}

class GameEventsTest : public ::testing::Test {
protected:
    void SetUp() override { StartProcess(); }

    void TearDown() override {
        rt.reset();
        ResetProcessState();
    }

    // Runtime options of the next process; tests that relaunch keep preferences on disk.
    engine::RuntimeOptions options{.inMemoryPreferences = true};

    // A new process: a fresh runtime, and so analytics state as at start-up. The records are
    // caught on their way to the event store; playtime and session length move only when a
    // test ticks them.
    void StartProcess() {
        rt.reset();
        ResetProcessState();
        rt = std::make_unique<engine::Runtime>(options);
        analytics::AnalyticsSettings settings = analytics::DefaultAnalyticsSettings();
        settings.sessionTimerPeriod = std::chrono::milliseconds(0);
        settings.sink = [this](const analytics::AnalyticsEvent& record) {
            lines.push_back(record.ToJson());
        };
        analytics::AnalyticsContext::Install(*rt, std::move(settings));
    }

    // The end of a process: the quit notification, then every object destroyed.
    void EndProcess() { rt->Shutdown(); }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) rt->Step(1.0 / 60);
    }

    std::vector<Json> Events() const {
        std::vector<Json> events;
        for (const std::string& line : lines) events.push_back(Json::parse(line));
        return events;
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const Json& e : Events()) names.push_back(e.at("name").get<std::string>());
        return names;
    }

    // The only event of that name; fails the test when there is not exactly one.
    Json Only(const std::string& name) const {
        std::vector<Json> found;
        for (const Json& e : Events())
            if (e.at("name") == name) found.push_back(e);
        EXPECT_EQ(found.size(), 1u) << "events named " << name;
        return found.empty() ? Json::object() : found.front();
    }

    std::vector<std::string> lines;
    std::unique_ptr<engine::Runtime> rt;

private:
    static void ResetProcessState() { engine::Publisher().ClearReports(); }
};

// A folder of its own under the system's temporary folder, removed with the object.
class TempFolder {
public:
    TempFolder() {
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("crowdrunner-game-events-" + std::to_string(::getpid()) + "-" +
                 std::to_string(++counter));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace game_events_test
