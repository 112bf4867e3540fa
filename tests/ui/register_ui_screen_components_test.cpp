// Scene files name the screens, the debug menu and the frame-rate label by their class names.
#include "ui/register_ui_screen_components.h"

#include <gtest/gtest.h>

#include "platform/scene/game_object.h"
#include "platform/serial/component_registry.h"

TEST(RegisterUiScreenComponents, EveryTypeIsCreatableUnderItsOwnName) {
    engine::ComponentRegistry registry;
    ui::RegisterUiScreenComponents(registry);
    ui::RegisterUiScreenComponents(registry);  // registering twice is harmless
    engine::GameObject object("o");
    for (const char* name : {"KivScreen", "KivDelayedScreen", "LevelCompleted", "GameOver",
                             "KivGameScreen", "KivWelcomeScreen", "LevelText", "RecordingSession",
                             "KVTDebuggerManager", "KVTDebuggerBehavior", "FPSViewer"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(registry.Contains(name));
        EXPECT_EQ(registry.AddTo(object, name).TypeName(), name);
    }
    engine::Component& recording = registry.AddTo(object, "RecordingSession");
    EXPECT_EQ(recording.ExecutionOrder(), -1000);
}
