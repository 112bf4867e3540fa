// AnalyticsListener: the component that turns the application's launch and quit and the
// sessions of every scene into the game's analytics events. The first one created initialises
// analytics and survives scene loads; later copies remove themselves at creation.
//
// A surviving listener would only hear the Game it was enabled with, so it follows the Game
// of each later scene: when a Game it does not follow loads its session, the listener closes
// the session it followed, registers with that Game and takes the load (and a start already
// under way) it missed. Each Game gets one registration, and each game its level events once.
#pragma once

#include "kit/games/game_behaviour.h"
#include "platform/core/ref.h"

namespace kit {
class Game;
}

namespace analytics {

class AnalyticsListener : public kit::GameBehaviour {
public:
    static constexpr int kExecutionOrder = -50;

    // The live listener, or nullptr.
    static AnalyticsListener* Instance() { return _instance.Get(); }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    void OnGameStart() override;
    void OnGameOver() override;
    void OnLevelCompleted() override;

private:
    bool IsLive() const { return _instance.Get() == this; }
    void HandleLoadGame();
    void HandleQuit();

    // The Game this listener is registered with, absent when none.
    engine::Ref<kit::Game> followedGame_;

    inline static engine::Ref<AnalyticsListener> _instance;
};

}  // namespace analytics
