// Names of the session states, as the headless summary and logs print them.
#include "kit/games/game_enums.h"

namespace kit {

std::string_view EGameStateName(EGameState state) {
    for (const engine::EnumEntry& e : engine::EnumNames<EGameState>::entries)
        if (e.value == static_cast<int>(state)) return e.name;
    return {};
}

}  // namespace kit
