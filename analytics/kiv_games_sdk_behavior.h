// KivGamesSDKBehavior: reports the start and the end of every game of its scene to the
// publisher SDK. The start carries the level ID ("03"); the end carries the stored 0-based
// level as plain decimal text ("2"), read before the level advances, and a score of 0.
#pragma once

#include "kit/games/game_behaviour.h"

namespace analytics {

class KivGamesSDKBehavior : public kit::GameBehaviour {
protected:
    void OnGameStart() override;
    void OnGameOver() override;
    void OnLevelCompleted() override;

private:
    static void ReportFinish(bool levelComplete);
};

}  // namespace analytics
