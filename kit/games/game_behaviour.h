// GameBehaviour: base of every component that follows the game session. While enabled it is
// registered with Game, turns the session notifications into overridable hooks, and replays
// what it missed: created or enabled after the load (or the start), it still receives
// OnLoadGame, then OnGameStart. A start that arrives before the load waits for the load.
#pragma once

#include "kit/games/i_game_behaviour.h"
#include "platform/scene/component.h"

namespace kit {

class Game;

class GameBehaviour : public engine::Component, public IGameBehaviour {
public:
    // Session notifications from Game; derived classes override the hooks instead.
    void NotifyLoadGame() final;
    void NotifyLoadGameEnd(bool reloadSceneAfter) final;
    void NotifyGameStart() final;
    void NotifyGameOver() final;
    void NotifyLevelCompleted() final;

    // Component steps. An override that wants the base behaviour calls the base step first.
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    // The scene's Game, or nullptr.
    Game* GetGame() const;

    // Hooks, empty here.
    virtual void OnLoadGame() {}
    virtual void OnLoadGameEnd(bool reloadSceneAfter) { (void)reloadSceneAfter; }
    virtual void OnAwake() {}
    virtual void OnStart() {}
    virtual void OnGameStart() {}
    virtual void OnGameOver() {}
    virtual void OnLevelCompleted() {}
    virtual void OnAwakeEnd() {}
    virtual void OnStartEnd() {}

private:
    void LateGameLoadIfNeeded();
    void LateGameStartIfNeeded();
    void DoLoadGame();
    void DoLoadGameEnd(bool reloadSceneAfter);
    void DoGameStart();

    // Destruction requested for this component or an object above it, or its destruction
    // step has run.
    bool IsDestroyed() const;

    bool awaken = false;                 // OnAwake ran and OnAwakeEnd has not
    bool started = false;                // OnStart ran and OnStartEnd has not
    bool gameStartedBeforeLoad = false;  // a start arrived before the load; delivered with it
    bool gameLoaded = false;             // received the current load and not yet its end
    bool gameStarted = false;            // took the current start (delivered or deferred)

    bool destructionStepRan_ = false;
};

}  // namespace kit
