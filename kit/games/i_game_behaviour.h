// IGameBehaviour: what Game tells the components that follow the session, one call per
// transition, in registration order.
#pragma once

namespace kit {

class IGameBehaviour {
public:
    virtual ~IGameBehaviour() = default;

    virtual void NotifyLoadGame() = 0;
    virtual void NotifyLoadGameEnd(bool reloadSceneAfter) = 0;
    virtual void NotifyGameStart() = 0;
    virtual void NotifyGameOver() = 0;
    virtual void NotifyLevelCompleted() = 0;

protected:
    IGameBehaviour() = default;
    IGameBehaviour(const IGameBehaviour&) = default;
    IGameBehaviour& operator=(const IGameBehaviour&) = default;
};

}  // namespace kit
