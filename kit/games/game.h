// Game: the single session object of a scene. It holds the state of the current play, measures
// the play time and the time spent on the end screens, and drives the cycle load -> start ->
// game over or level completed -> restart. Registered behaviours are told of every transition
// in registration order; then the static events fire in a fixed order.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/games/game_enums.h"
#include "kit/games/i_game_behaviour.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/scene/component.h"
#include "platform/serial/field_visitor.h"

namespace kit {

class Game : public engine::Component {
public:
    static constexpr int kExecutionOrder = -3000;

    // Scene settings.
    EGameRestartMode restartMode = EGameRestartMode::HardSceneReload;
    bool immediateStart = false;         // every load starts the game at once
    float delayBeforeCanRestart = 0.1f;  // seconds on an end state before a restart is accepted

    void Describe(engine::FieldVisitor& f) override {
        Component::Describe(f);
        f("restartMode", restartMode);
        f("immediateStart", immediateStart);
        f("delayBeforeCanRestart", delayBeforeCanRestart);
        // Operations that scene-wired events (buttons, relays) can call.
        f.Action("CallFirstLoadGame", [this] { CallFirstLoadGame(); });
        f.Action("GameStart", [this] { GameStart(); });
        f.Action("GameOver", [this] { GameOver(); });
        f.Action("LevelCompleted", [this] { LevelCompleted(); });
        f.Action("LevelCompletedRestart", [this] { LevelCompletedRestart(); });
        f.Action("Restart", [this] { Restart(); });
        f.Action("ReloadGame", [this] { ReloadGame(); });
        f.Action("ForceLoadGameHard", [this] { ForceLoadGameHard(); });
    }

    // Session events, shared by every Game: subscriptions outlive scene loads until the
    // listener unsubscribes, or, bound to their owner, until the owner is destroyed.
    inline static engine::Event<> OnLoadGame;
    inline static engine::Event<bool> OnLoadGameEnd;  // reloadSceneAfter
    inline static engine::Event<> OnGameStart;
    inline static engine::Event<> OnGameOver;
    inline static engine::Event<> OnGameOverEnd;
    inline static engine::Event<> OnLevelCompleted;
    inline static engine::Event<> OnLevelCompletedEnd;
    inline static engine::Event<> OnGameStateChange;
    inline static engine::Event<> OnSkipLevel;

    // The single Game of the scene, or nullptr.
    static Game* Instance() { return instance_.Get(); }

    // LevelCompleted if completed, else GameOver if lost, else Play if started, else Main.
    EGameState State() const;
    bool IsGameStarted() const { return gameStarted; }
    bool IsGameLoadedAtLeastOnce() const { return gameLoadedAtLeastOnce; }
    bool IsFirstGameLoad() const { return firstGameLoad; }
    bool IsGamePlay() const { return gameStarted && !gameOver && !levelCompleted; }
    bool IsGamePlayOrLevelCompleted() const { return levelCompleted || (gameStarted && !gameOver); }
    bool IsCover() const { return !gameStarted && !gameOver && !levelCompleted; }
    bool IsGameOver() const { return gameOver; }
    bool IsLevelCompleted() const { return levelCompleted; }
    bool CanRestart() const;
    float PlayTime() const { return playTime; }

    // Loads the session unless a load already happened in this scene.
    void CallFirstLoadGame();
    void GameStart();
    void GameOver();
    void LevelCompleted();
    void LevelCompletedRestart();
    // Restarts according to restartMode; checks nothing itself.
    void Restart();
    // Reloads the active scene at once, without telling the behaviours the load ended.
    void ReloadGame();
    // Carries out a reload armed by HardSceneReloadWithDelay; nothing when none is armed.
    void ForceLoadGameHard();

    // Appends to the registry (a behaviour registered twice is told twice per pass).
    void Register(IGameBehaviour& behaviour);
    // Removes the first registration of the behaviour; nothing when it is not registered.
    void UnRegister(IGameBehaviour& behaviour);

    // Steps.
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    // One registration. Behaviours that are engine objects are observed through a handle, so
    // one that disappeared without unregistering is skipped instead of being called.
    struct Registration {
        std::uint64_t id = 0;
        IGameBehaviour* behaviour = nullptr;
        engine::Ref<engine::Object> life;
        bool isEngineObject = false;
    };

    void LoadGame();
    void LoadGameEnd(bool reloadSceneAfter);
    void LoadGameHard();
    void LoadGameHardDelayed();
    void LoadNextScene();
    void SkipLevel();
    void CancelGameOver();
    void ReloadActiveScene();

    // Calls `notify` on every behaviour registered when the pass began that is still
    // registered when its turn comes; behaviours registered during the pass wait for the next.
    template <class Fn>
    void NotificationPass(Fn notify);
    bool IsRegistered(std::uint64_t id) const;

    // "LoopScene" in the preference store: the scene list has looped.
    bool _hasLoop() const;
    void Set_hasLoop(bool value);

    bool gameStarted = false;
    bool gameOver = false;
    bool levelCompleted = false;
    float playTime = 0.0f;
    float timeSinceGameOver = 0.0f;
    float timeSinceLevelCompleted = 0.0f;
    bool gameLoadedAtLeastOnce = false;
    bool gameLoaded = false;
    bool firstGameLoadEnd = false;
    bool firstGameLoad = false;
    bool waitBeforeReload = false;
    std::vector<Registration> gameBehaviours;

    std::uint64_t nextRegistrationId_ = 1;
    bool isDuplicate_ = false;  // another Game held the instance when this one was created

    inline static engine::Ref<Game> instance_;
};

}  // namespace kit
