// First-load trigger before the first frame.
#include "kit/games/call_first_load_game_on_start.h"

#include "kit/games/game.h"

namespace kit {

void CallFirstLoadGame_OnStart::Start() {
    if (Game* game = Game::Instance()) game->CallFirstLoadGame();
}

}  // namespace kit
