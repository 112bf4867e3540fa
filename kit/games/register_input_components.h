// Makes the tap input and screen switching component types known to scene files by their
// type names.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace kit {

// Registers GameScreenButton, GameRetry, SimulateGame, GameState and KVTDebuggerBehavior.
void RegisterInputComponents(engine::ComponentRegistry& registry);

}  // namespace kit
