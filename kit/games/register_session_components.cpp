// Type names of the session components for scene files.
#include "kit/games/register_session_components.h"

#include "kit/games/call_first_load_game_on_first_enable.h"
#include "kit/games/call_first_load_game_on_last_awake.h"
#include "kit/games/call_first_load_game_on_start.h"
#include "kit/games/game.h"
#include "kit/games/game_behaviour.h"
#include "kit/games/level_completed_text.h"
#include "kit/games/level_loader.h"
#include "kit/games/level_manager.h"
#include "kit/games/on_game_over_event.h"
#include "kit/games/on_game_start_event.h"
#include "kit/games/on_level_completed_event.h"
#include "platform/serial/component_registry.h"

namespace kit {

// Binds each session component class to the string by which a scene file names it. The strings
// match the class names but are separate literals, so renaming a class in code leaves its string
// as it was. Changing a string instead would leave scene files that still use the old one without
// a matching type.
void RegisterSessionComponents(engine::ComponentRegistry& registry) {
    registry.Register<Game>("Game");
    // The base class gets an entry of its own, beside those of classes derived from it such as
    // LevelManager.
    registry.Register<GameBehaviour>("GameBehaviour");
    registry.Register<CallFirstLoadGame_OnFirstEnable>("CallFirstLoadGame_OnFirstEnable");
    registry.Register<CallFirstLoadGame_OnLastAwake>("CallFirstLoadGame_OnLastAwake");
    registry.Register<CallFirstLoadGame_OnStart>("CallFirstLoadGame_OnStart");
    registry.Register<OnGameStartEvent>("OnGameStartEvent");
    registry.Register<OnGameOverEvent>("OnGameOverEvent");
    registry.Register<OnLevelCompletedEvent>("OnLevelCompletedEvent");
    registry.Register<LevelManager>("LevelManager");
    registry.Register<LevelCompletedText>("LevelCompletedText");
    registry.Register<LevelLoader>("LevelLoader");
}

}  // namespace kit
