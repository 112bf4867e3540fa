// The session state machine: loads, starts, ends and restarts of the play, the per-frame
// timers, the behaviour registry and the scene loads of the restart modes.
#include "kit/games/game.h"

#include <algorithm>

#include "kit/games/level_manager.h"
#include "kit/services/kiv_log.h"
#include "kit/services/kiv_rating_manager.h"
#include "platform/prefs/preference_store.h"
#include "platform/random/random.h"
#include "platform/runtime/engine.h"

namespace kit {

namespace {
// Runs the play as a set of flags that the transitions change and State() reads back as one value.
// Each transition sets its flags first, then walks the registered behaviours, then fires the
// static events, so hooks and listeners already see the new state. Update only adds frame time to
// the timer the flags select. Restart either loads the session again in place or goes through a
// scene load, announcing the end of the current load first when it does so at once.
constexpr const char* kLoopSceneKey = "LoopScene";
}

// --- Lifetime ---------------------------------------------------------------------------

void Game::Awake() {
    if (Game* holder = instance_.Get(); holder && holder != this) {
        // The flag keeps Update from measuring time on this object while its requested destruction
        // is pending.
        isDuplicate_ = true;
        engine::Destroy(GetGameObject());
        return;
    }
    instance_ = this;
}

void Game::OnDestroy() {
    // A duplicate also gets here when it is destroyed; without the comparison it would clear the
    // handle of the Game that holds the instance.
    if (instance_.Get() == this) instance_.Reset();
}

void Game::Update() {
    if (isDuplicate_) return;
    float delta = engine::Time().DeltaTime();
    if (IsGamePlay()) playTime += delta;
    if (gameOver) timeSinceGameOver += delta;
    if (levelCompleted) timeSinceLevelCompleted += delta;
}

// --- Properties ---------------------------------------------------------------------------

EGameState Game::State() const {
    if (levelCompleted) return EGameState::LevelCompleted;
    if (gameOver) return EGameState::GameOver;
    if (gameStarted) return EGameState::Play;
    return EGameState::Main;
}

bool Game::CanRestart() const {
    // Each end state is checked against its own timer. With a delay of 0.1, a game over 0.05 s old
    // gives false and one 0.12 s old gives true.
    return (gameOver && timeSinceGameOver >= delayBeforeCanRestart) ||
           (levelCompleted && timeSinceLevelCompleted >= delayBeforeCanRestart);
}

bool Game::_hasLoop() const { return engine::Prefs().GetInt(kLoopSceneKey, 0) == 1; }

void Game::Set_hasLoop(bool value) { engine::Prefs().SetInt(kLoopSceneKey, value ? 1 : 0); }

// --- Registry -----------------------------------------------------------------------------

void Game::Register(IGameBehaviour& behaviour) {
    Registration entry;
    // Ids are not reused, so a behaviour that unregisters and registers again during a pass gets a
    // new one. The snapshot's old entry then no longer matches, and the behaviour waits for the
    // next pass.
    entry.id = nextRegistrationId_++;
    entry.behaviour = &behaviour;
    if (auto* object = dynamic_cast<engine::Object*>(&behaviour)) {
        entry.life = object;
        entry.isEngineObject = true;
    }
    gameBehaviours.push_back(std::move(entry));
}

void Game::UnRegister(IGameBehaviour& behaviour) {
    auto it = std::find_if(gameBehaviours.begin(), gameBehaviours.end(),
                           [&](const Registration& r) { return r.behaviour == &behaviour; });
    if (it != gameBehaviours.end()) gameBehaviours.erase(it);
}

bool Game::IsRegistered(std::uint64_t id) const {
    return std::any_of(gameBehaviours.begin(), gameBehaviours.end(),
                       [&](const Registration& r) { return r.id == id; });
}

template <class Fn>
void Game::NotificationPass(Fn notify) {
    // A hook may enable or disable behaviours, which changes the registry: walk a copy.
    const std::vector<Registration> snapshot = gameBehaviours;
    for (const Registration& entry : snapshot) {
        if (!IsRegistered(entry.id)) continue;
        // Tested before the raw pointer is dereferenced. Behaviours that are not engine objects
        // have no handle to test and must unregister before they die.
        if (entry.isEngineObject && !entry.life) continue;
        notify(*entry.behaviour);
    }
}

// --- Transitions --------------------------------------------------------------------------

void Game::CallFirstLoadGame() {
    if (!gameLoadedAtLeastOnce) LoadGame();
}

void Game::LoadGame() {
    // Ending the previous load also clears gameStarted; otherwise GameStart would return at its
    // guard after a restart in place.
    if (gameLoaded) LoadGameEnd(false);

    playTime = 0.0f;
    timeSinceGameOver = 0.0f;
    timeSinceLevelCompleted = 0.0f;

    gameLoaded = true;
    if (firstGameLoadEnd) firstGameLoad = false;
    gameLoadedAtLeastOnce = true;
    // Cleared before the pass, so OnLoadGame hooks no longer see the end state of the previous
    // play.
    gameOver = false;
    levelCompleted = false;

    NotificationPass([](IGameBehaviour& b) { b.NotifyLoadGame(); });

    firstGameLoadEnd = true;
    firstGameLoad = true;

    OnLoadGame.Invoke();
    // GameStart fires OnGameStateChange itself, so an immediate start raises that event twice in
    // one load: once for the start and once below.
    if (immediateStart) GameStart();
    OnGameStateChange.Invoke();
}

void Game::LoadGameEnd(bool reloadSceneAfter) {
    // Only the start and load flags drop here. gameOver and levelCompleted stay until the next
    // LoadGame, so the end hooks can still read how the play finished.
    gameStarted = false;
    gameLoaded = false;
    NotificationPass([&](IGameBehaviour& b) { b.NotifyLoadGameEnd(reloadSceneAfter); });
    OnLoadGameEnd.Invoke(reloadSceneAfter);
}

void Game::GameStart() {
    if (gameStarted) return;
    KivLog::Log("Game::GameStart");
    gameStarted = true;
    NotificationPass([](IGameBehaviour& b) { b.NotifyGameStart(); });
    OnGameStart.Invoke();
    OnGameStateChange.Invoke();
}

void Game::GameOver() {
    // A completed level can no longer be lost, and a repeated call is ignored until LoadGame or
    // CancelGameOver clears the flag.
    if (levelCompleted || gameOver) return;
    KivLog::Log("Game::GameOver");
    gameOver = true;
    NotificationPass([](IGameBehaviour& b) { b.NotifyGameOver(); });
    OnGameOver.Invoke();
    OnGameStateChange.Invoke();
    OnGameOverEnd.Invoke();
}

void Game::LevelCompleted() {
    if (levelCompleted) return;
    KivLog::Log("Game::LevelCompleted");
    levelCompleted = true;
    NotificationPass([](IGameBehaviour& b) { b.NotifyLevelCompleted(); });
    // A scene without a rating prompt simply counts no successful game.
    if (KivRatingManager* rating = KivRatingManager::Instance())
        rating->NotifyShowRatePanelOpportunity(true);
    OnLevelCompleted.Invoke();
    OnGameStateChange.Invoke();
    OnLevelCompletedEnd.Invoke();
}

void Game::LevelCompletedRestart() {
    // Does nothing when the level is already completed, but the restart still follows. In
    // NextScene mode this completion is what lets LoadNextScene move on.
    LevelCompleted();
    Restart();
}

void Game::SkipLevel() {
    OnSkipLevel.Invoke();
    LevelCompleted();
}

void Game::CancelGameOver() {
    if (!gameOver) return;
    timeSinceGameOver = 0.0f;
    // gameStarted is untouched, so a started play counts as in play again and playTime resumes
    // from its old value.
    gameOver = false;
    OnGameStateChange.Invoke();
}

// --- Restarts -----------------------------------------------------------------------------

void Game::Restart() {
    switch (restartMode) {
        case EGameRestartMode::HardSceneReload: LoadGameHard(); break;
        case EGameRestartMode::ManageRestart: LoadGame(); break;
        case EGameRestartMode::NextScene: LoadNextScene(); break;
        case EGameRestartMode::HardSceneReloadWithDelay: LoadGameHardDelayed(); break;
    }
}

void Game::ReloadActiveScene() { engine::Scenes().LoadScene(engine::Scenes().ActiveScene().name); }

void Game::LoadGameHard() {
    if (gameLoaded) LoadGameEnd(true);
    ReloadActiveScene();
}

void Game::LoadGameHardDelayed() { waitBeforeReload = true; }

void Game::ForceLoadGameHard() {
    // Disarmed before reloading, so one armed restart leads to one reload however often this is
    // called.
    if (!waitBeforeReload) return;
    waitBeforeReload = false;
    if (gameLoaded) LoadGameEnd(true);
    ReloadActiveScene();
}

void Game::ReloadGame() { ReloadActiveScene(); }

void Game::LoadNextScene() {
    if (!levelCompleted) {
        LoadGameHard();
        return;
    }
    if (gameLoaded) LoadGameEnd(true);

    engine::SceneManager& scenes = engine::Scenes();
    const int current = scenes.ActiveScene().buildIndex;
    const int sceneCount = scenes.SceneCountInBuildSettings();
    // With 5 scenes the last index is 4, and 5 == 4 + 1 stores the flag. The plain successor, 5,
    // would be past the list, but the check below already reads the flag and replaces it with a
    // draw. Being a stored preference, the flag also applies to later completions in other scenes.
    if (sceneCount == current + 1) Set_hasLoop(true);

    int next = current + 1;
    if (_hasLoop()) {
        // The draw must not disturb the generator's sequence for everybody else.
        const engine::Random::State saved = engine::Random::GetState();
        // Seeding with the level makes the choice repeatable: the same level and scene count draw
        // the same scene.
        engine::Random::InitState(LevelManager::Level());
        next = engine::Random::Range(0, sceneCount);
        engine::Random::SetState(saved);
    }
    scenes.LoadScene(next);
}

}  // namespace kit
