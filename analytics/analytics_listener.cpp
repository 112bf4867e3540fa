// The analytics listener: analytics start-up, the launch, first-frame and quit events, the
// level events of the session, and following the Game of every scene loaded later.
#include "analytics/analytics_listener.h"

#include "analytics/kiv_analytics_manager.h"
#include "analytics/kiv_analytics_provider.h"
#include "kit/games/game.h"
#include "kit/games/level_manager.h"
#include "platform/app/application.h"
#include "platform/runtime/engine.h"
#include "platform/scene/game_object.h"

namespace analytics {

// --- Steps --------------------------------------------------------------------------------

void AnalyticsListener::Awake() {
    if (AnalyticsListener* live = _instance.Get(); live && live != this) {
        engine::Destroy(GetGameObject());
        return;
    }
    GameBehaviour::Awake();
    KivAnalyticsManager::Init();
    _instance = this;
    engine::DontDestroyOnLoad(GetGameObject());
    // Both end with this listener.
    kit::Game::OnLoadGame.Subscribe(*this, [this] { HandleLoadGame(); });
    engine::App().Quitting.Subscribe(*this, [this] { HandleQuit(); });
    KivAnalyticsProvider::TrackApplicationLaunch();
}

void AnalyticsListener::OnEnable() {
    // A copy that removes itself never joins the session.
    if (!IsLive()) return;
    GameBehaviour::OnEnable();
    // The base step has just registered with the current Game (play mode only).
    if (engine::App().IsPlaying()) followedGame_ = kit::Game::Instance();
}

void AnalyticsListener::Start() {
    if (!IsLive()) return;
    GameBehaviour::Start();
    KivAnalyticsProvider::TrackStartPlaytime();
}

void AnalyticsListener::OnDisable() {
    // The base step unregisters from the current Game; a Game followed before it and still
    // alive is left here.
    kit::Game* followed = followedGame_.Get();
    if (followed && followed != kit::Game::Instance()) followed->UnRegister(*this);
    GameBehaviour::OnDisable();
    followedGame_.Reset();
}

void AnalyticsListener::OnDestroy() {
    GameBehaviour::OnDestroy();
    if (_instance.Get() == this) _instance.Reset();
}

// --- Session hooks ------------------------------------------------------------------------

void AnalyticsListener::OnGameStart() {
    GameBehaviour::OnGameStart();
    if (!IsLive()) return;
    KivAnalyticsProvider::TrackStartGame(kit::LevelManager::LevelID());
}

void AnalyticsListener::OnGameOver() {
    GameBehaviour::OnGameOver();
    if (!IsLive()) return;
    KivAnalyticsProvider::TrackFinishGame(false, 0.0f, kit::LevelManager::LevelID(), std::nullopt);
}

void AnalyticsListener::OnLevelCompleted() {
    GameBehaviour::OnLevelCompleted();
    if (!IsLive()) return;
    KivAnalyticsProvider::TrackFinishGame(true, 0.0f, kit::LevelManager::LevelID(), std::nullopt);
}

// --- Following the Game of later scenes ---------------------------------------------------

void AnalyticsListener::HandleLoadGame() {
    // Fired after a Game has told its registered behaviours of the load.
    if (!IsLive() || !IsActiveAndEnabled() || !engine::App().IsPlaying()) return;
    kit::Game* game = kit::Game::Instance();
    if (!game || followedGame_.Get() == game) return;

    if (kit::Game* previous = followedGame_.Get()) previous->UnRegister(*this);
    // The session followed so far ended with its scene, whether or not its Game said so: the
    // end clears this component's load and start, so the new session's are taken afresh.
    NotifyLoadGameEnd(true);
    game->Register(*this);
    followedGame_ = game;
    NotifyLoadGame();
    if (game->IsGameStarted()) NotifyGameStart();
}

void AnalyticsListener::HandleQuit() {
    if (IsLive()) KivAnalyticsProvider::TrackApplicationQuit();
}

}  // namespace analytics
