// Makes the screens, the debug menu and the frame-rate label known to scene files by their
// type names.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace ui {

// Registers KivScreen, KivDelayedScreen, LevelCompleted, GameOver, KivGameScreen,
// KivWelcomeScreen, LevelText, RecordingSession, KVTDebuggerManager, KVTDebuggerBehavior and
// FPSViewer.
void RegisterUiScreenComponents(engine::ComponentRegistry& registry);

}  // namespace ui
