// The debug keys of SimulateGame.
#include "kit/games/simulate_game.h"

#include "kit/games/game.h"
#include "platform/runtime/engine.h"

namespace kit {

// The keys are tested independently, so pressing both in one frame calls LevelCompleted first,
// then GameOver. Without a Game a press does nothing.
void SimulateGame::OnGUI(engine::DebugGui& gui) {
    (void)gui;
    const engine::Input& input = engine::GetInput();
    if (input.GetKeyDown(InputLevelCompleted))
        if (Game* game = Game::Instance()) game->LevelCompleted();
    if (input.GetKeyDown(InputLevelGameOver))
        if (Game* game = Game::Instance()) game->GameOver();
}

}  // namespace kit
