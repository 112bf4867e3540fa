// Registration of the tap input and screen switching component types.
#include "kit/games/register_input_components.h"

#include "kit/games/game_retry.h"
#include "kit/games/game_screen_button.h"
#include "kit/games/game_state.h"
#include "kit/games/simulate_game.h"
#include "platform/serial/component_registry.h"
#include "ui/debug/kvt_debugger_behavior.h"

namespace kit {

void RegisterInputComponents(engine::ComponentRegistry& registry) {
    registry.Register<GameScreenButton>("GameScreenButton");
    registry.Register<GameRetry>("GameRetry");
    registry.Register<SimulateGame>("SimulateGame");
    registry.Register<GameState>("GameState");
    // The debug menu's indicator, which the first-tap polling reads.
    registry.Register<ui::KVTDebuggerBehavior>("KVTDebuggerBehavior");
}

}  // namespace kit
