// First-load trigger on creation.
#include "kit/games/call_first_load_game_on_last_awake.h"

#include "kit/games/game.h"

namespace kit {

void CallFirstLoadGame_OnLastAwake::Awake() {
    if (Game* game = Game::Instance()) game->CallFirstLoadGame();
}

}  // namespace kit
