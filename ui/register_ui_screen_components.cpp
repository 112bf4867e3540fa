// Registration of the ui layer's component types.
#include "ui/register_ui_screen_components.h"

#include "platform/serial/component_registry.h"
#include "ui/debug/fps_viewer.h"
#include "ui/debug/kvt_debugger_behavior.h"
#include "ui/debug/kvt_debugger_manager.h"
#include "ui/screens/game_over.h"
#include "ui/screens/kiv_delayed_screen.h"
#include "ui/screens/kiv_game_screen.h"
#include "ui/screens/kiv_screen.h"
#include "ui/screens/kiv_welcome_screen.h"
#include "ui/screens/level_completed.h"
#include "ui/screens/level_text.h"
#include "ui/screens/recording_session.h"

namespace ui {

// Binds each component class to the string that scene files use for it. The call has to come
// before any scene or template naming these types is loaded, including the debug menu and
// frame-rate label templates. Each string is part of the saved data format: renaming a class is
// harmless while its string stays, but changing the string breaks the files that use it.
void RegisterUiScreenComponents(engine::ComponentRegistry& registry) {
    registry.Register<KivScreen>("KivScreen");
    registry.Register<KivDelayedScreen>("KivDelayedScreen");
    registry.Register<LevelCompleted>("LevelCompleted");
    registry.Register<GameOver>("GameOver");
    registry.Register<KivGameScreen>("KivGameScreen");
    registry.Register<KivWelcomeScreen>("KivWelcomeScreen");
    registry.Register<LevelText>("LevelText");
    registry.Register<RecordingSession>("RecordingSession");
    registry.Register<KVTDebuggerManager>("KVTDebuggerManager");
    registry.Register<KVTDebuggerBehavior>("KVTDebuggerBehavior");
    registry.Register<FPSViewer>("FPSViewer");
}

}  // namespace ui
