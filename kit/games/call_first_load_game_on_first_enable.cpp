// First-load trigger on the first enable.
#include "kit/games/call_first_load_game_on_first_enable.h"

#include "kit/games/game.h"

namespace kit {

void CallFirstLoadGame_OnFirstEnable::OnEnable() {
    if (!firstEnable) return;
    // Cleared before the call, so an enable that the load itself causes does not call again.
    firstEnable = false;
    if (Game* game = Game::Instance()) game->CallFirstLoadGame();
}

}  // namespace kit
