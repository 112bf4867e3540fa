// Shared pieces of the session tests: a behaviour and a static-event listener that write what
// they receive into one journal, and a fixture with an in-memory runtime.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kit/games/game.h"
#include "kit/games/game_behaviour.h"
#include "platform/core/event.h"
#include "platform/runtime/engine.h"
#include "platform/runtime/runtime.h"
#include "support/test_support.h"

namespace session_test {

using Journal = std::vector<std::string>;

inline std::string StateText(const kit::Game* game) {
    return game ? std::string(kit::EGameStateName(game->State())) : std::string("none");
}

// Writes "<label>.<hook>" for every hook it receives. `onHook` runs after the entry is
// written, so a test can act from inside a hook.
class RecordingBehaviour : public kit::GameBehaviour {
public:
    RecordingBehaviour() = default;
    RecordingBehaviour(Journal* journal, std::string label)
        : journal_(journal), label_(std::move(label)) {}

    std::function<void(RecordingBehaviour&, const std::string& hook)> onHook;
    // IsFirstGameLoad as seen by each OnLoadGame.
    std::vector<bool> firstLoadSeen;

    using kit::GameBehaviour::GetGame;

protected:
    void OnLoadGame() override {
        if (kit::Game* g = GetGame()) firstLoadSeen.push_back(g->IsFirstGameLoad());
        Note("OnLoadGame");
    }
    void OnLoadGameEnd(bool reloadSceneAfter) override {
        Note(reloadSceneAfter ? "OnLoadGameEnd(true)" : "OnLoadGameEnd(false)");
    }
    void OnAwake() override { Note("OnAwake"); }
    void OnStart() override { Note("OnStart"); }
    void OnGameStart() override { Note("OnGameStart"); }
    void OnGameOver() override { Note("OnGameOver"); }
    void OnLevelCompleted() override { Note("OnLevelCompleted"); }
    void OnAwakeEnd() override { Note("OnAwakeEnd"); }
    void OnStartEnd() override { Note("OnStartEnd"); }

private:
    void Note(const std::string& hook) {
        if (journal_) journal_->push_back(label_ + "." + hook);
        if (onHook) onHook(*this, hook);
    }

    Journal* journal_ = nullptr;
    std::string label_;
};

template <int Rank>
class RankedRecordingBehaviour : public RecordingBehaviour {
public:
    static constexpr int kExecutionOrder = Rank;
    using RecordingBehaviour::RecordingBehaviour;
};

// Listens to the nine static events of Game for as long as it lives. The state change is
// written with the state it was fired in: "Game.OnGameStateChange(Play)".
class EventRecorder {
public:
    explicit EventRecorder(Journal& journal) : journal_(journal) {
        Listen(kit::Game::OnLoadGame, [this] { Note("OnLoadGame"); });
        Listen(kit::Game::OnLoadGameEnd, [this](bool reloadSceneAfter) {
            Note(reloadSceneAfter ? "OnLoadGameEnd(true)" : "OnLoadGameEnd(false)");
        });
        Listen(kit::Game::OnGameStart, [this] { Note("OnGameStart"); });
        Listen(kit::Game::OnGameOver, [this] { Note("OnGameOver"); });
        Listen(kit::Game::OnGameOverEnd, [this] { Note("OnGameOverEnd"); });
        Listen(kit::Game::OnLevelCompleted, [this] { Note("OnLevelCompleted"); });
        Listen(kit::Game::OnLevelCompletedEnd, [this] { Note("OnLevelCompletedEnd"); });
        Listen(kit::Game::OnSkipLevel, [this] { Note("OnSkipLevel"); });
        Listen(kit::Game::OnGameStateChange,
               [this] { Note("OnGameStateChange(" + StateText(kit::Game::Instance()) + ")"); });
    }
    ~EventRecorder() {
        for (auto& unsubscribe : unsubscribers_) unsubscribe();
    }
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

private:
    template <class... Args, class F>
    void Listen(engine::Event<Args...>& event, F handler) {
        engine::EventId id = event.Subscribe(std::move(handler));
        unsubscribers_.push_back([&event, id] { event.Unsubscribe(id); });
    }
    void Note(const std::string& what) { journal_.push_back("Game." + what); }

    Journal& journal_;
    std::vector<std::function<void()>> unsubscribers_;
};

// A runtime with in-memory preferences; the journal outlives it, so the destruction hooks
// that run when it goes away still have somewhere to write.
class SessionTest : public ::testing::Test {
protected:
    Journal journal;
    std::unique_ptr<engine::Runtime> runtime =
        std::make_unique<engine::Runtime>(testing_support::Options());
    engine::Runtime& rt = *runtime;
    EventRecorder events{journal};

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) rt.Step(1.0 / 60);
    }

    // Creates a live object with one component of type T.
    template <class T, class... Args>
    T& Spawn(std::string name, Args&&... args) {
        engine::GameObject& o = rt.GetWorld().CreateObject(std::move(name));
        return o.AddComponent<T>(std::forward<Args>(args)...);
    }

    // Adds a scene to the build list whose builder makes one root per call of `add`.
    using Roots = std::vector<std::unique_ptr<engine::GameObject>>;
    int AddScene(std::string name, std::function<void(Roots&)> build) {
        return rt.Scenes().AddToBuild(std::move(name), [build] {
            Roots roots;
            build(roots);
            return roots;
        });
    }
    static engine::GameObject& NewRoot(Roots& roots, std::string name) {
        roots.push_back(std::make_unique<engine::GameObject>(std::move(name)));
        return *roots.back();
    }

    // Entries of the journal that start with `prefix`.
    Journal Only(const std::string& prefix) const {
        Journal out;
        for (const auto& e : journal)
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }
};

}  // namespace session_test
