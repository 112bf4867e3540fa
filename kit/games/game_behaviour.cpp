// Session-following base class: registration while enabled, late load and start replays, and
// the deliveries that turn Game's notifications into hooks.
#include "kit/games/game_behaviour.h"

#include "kit/games/game.h"
#include "platform/app/application.h"
#include "platform/runtime/engine.h"
#include "platform/scene/game_object.h"

namespace kit {

namespace {
// Keeps each behaviour in step with the session by combining two sources: notifications pushed by
// Game while it is registered, and checks of Game's current state when it is enabled or started.
// Both end in the same Do... deliveries, whose flags stop a load or start from reaching the hooks
// twice. Registration and the late checks happen in play mode only.
bool IsPlayMode() { return engine::App().IsPlaying(); }
}  // namespace

Game* GameBehaviour::GetGame() const { return Game::Instance(); }

bool GameBehaviour::IsDestroyed() const {
    if (destructionStepRan_ || IsDestroyRequested()) return true;
    // A destruction requested on a parent does not show on this component itself, so the whole
    // chain above is searched.
    for (const engine::GameObject* o = &GetGameObject(); o; o = o->Parent())
        if (o->IsDestroyRequested()) return true;
    return false;
}

// --- Steps --------------------------------------------------------------------------------

void GameBehaviour::Awake() {
    if (awaken) return;
    OnAwake();
    // Set after the hook, so OnAwakeEnd runs only for a component whose OnAwake has finished.
    awaken = true;
}

void GameBehaviour::OnEnable() {
    if (IsPlayMode())
        if (Game* game = GetGame()) game->Register(*this);
    // The load is checked before the start so that OnLoadGame comes first. On a repeated enable,
    // the delivery flags make both checks harmless for what was already received.
    LateGameLoadIfNeeded();
    LateGameStartIfNeeded();
}

void GameBehaviour::Start() {
    if (started) return;
    OnStart();
    started = true;
    LateGameStartIfNeeded();
}

void GameBehaviour::OnDisable() {
    if (Game* game = GetGame()) game->UnRegister(*this);
}

void GameBehaviour::OnDestroy() {
    // Set first, so deliveries are refused while the end hooks below run. Those hooks undo the
    // setup in reverse: start, then awake.
    destructionStepRan_ = true;
    if (started) {
        OnStartEnd();
        started = false;
    }
    if (awaken) {
        OnAwakeEnd();
        awaken = false;
    }
}

// --- Late checks --------------------------------------------------------------------------

void GameBehaviour::LateGameLoadIfNeeded() {
    if (!IsPlayMode()) return;
    Game* game = GetGame();
    if (game && game->IsGameLoadedAtLeastOnce()) DoLoadGame();
}

void GameBehaviour::LateGameStartIfNeeded() {
    if (!IsPlayMode()) return;
    Game* game = GetGame();
    if (game && game->IsGameStarted()) DoGameStart();
}

// --- Deliveries ---------------------------------------------------------------------------

void GameBehaviour::DoLoadGame() {
    if (IsDestroyed() || gameLoaded) return;
    // Returns before gameLoaded is set, so an inactive component can still receive this load from
    // OnEnable later.
    if (!IsActiveAndEnabled()) return;
    gameLoaded = true;
    OnLoadGame();
    if (gameStartedBeforeLoad) DoGameStart();
}

void GameBehaviour::DoGameStart() {
    if (IsDestroyed() || gameStarted) return;
    gameStarted = true;
    if (gameLoaded)
        OnGameStart();
    else
        gameStartedBeforeLoad = true;
}

void GameBehaviour::DoLoadGameEnd(bool reloadSceneAfter) {
    if (IsDestroyed() || !gameLoaded) return;
    // Drops a start still remembered for this load, so it cannot be replayed with the next one.
    gameStartedBeforeLoad = false;
    gameLoaded = false;
    OnLoadGameEnd(reloadSceneAfter);
}

// --- Notifications ------------------------------------------------------------------------

void GameBehaviour::NotifyLoadGame() {
    // A start taken before the load has already set gameStarted. Unless it is cleared here, the
    // DoGameStart call inside DoLoadGame would return at its guard and the remembered start would
    // be lost.
    gameStarted = false;
    DoLoadGame();
}

void GameBehaviour::NotifyLoadGameEnd(bool reloadSceneAfter) { DoLoadGameEnd(reloadSceneAfter); }

void GameBehaviour::NotifyGameStart() { DoGameStart(); }

// No flag is kept here; Game::GameOver itself refuses repeats.
void GameBehaviour::NotifyGameOver() { OnGameOver(); }

void GameBehaviour::NotifyLevelCompleted() { OnLevelCompleted(); }

}  // namespace kit
