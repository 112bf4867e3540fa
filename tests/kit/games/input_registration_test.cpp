// Scene files reach the tap input and screen switching components by their type names.
#include <gtest/gtest.h>

#include "kit/games/game_retry.h"
#include "kit/games/game_screen_button.h"
#include "kit/games/game_state.h"
#include "kit/games/register_input_components.h"
#include "kit/games/simulate_game.h"
#include "platform/scene/game_object.h"
#include "platform/serial/component_registry.h"
#include "ui/debug/kvt_debugger_behavior.h"

namespace {

// AddTo() returns the new component by reference, and the cast of its address is null when the
// name created another type. The names are the strings scene files use, so renaming a class must
// not change them.
TEST(InputRegistration, EveryTypeIsCreatedByItsName) {
    engine::ComponentRegistry registry;
    kit::RegisterInputComponents(registry);
    kit::RegisterInputComponents(registry);  // a second registration is harmless

    // One bare object without a runtime takes all five components, so creating them by name must
    // not depend on a running scene.
    engine::GameObject object("Holder");
    EXPECT_NE(dynamic_cast<kit::GameScreenButton*>(&registry.AddTo(object, "GameScreenButton")),
              nullptr);
    EXPECT_NE(dynamic_cast<kit::GameRetry*>(&registry.AddTo(object, "GameRetry")), nullptr);
    EXPECT_NE(dynamic_cast<kit::SimulateGame*>(&registry.AddTo(object, "SimulateGame")), nullptr);
    EXPECT_NE(dynamic_cast<kit::GameState*>(&registry.AddTo(object, "GameState")), nullptr);
    EXPECT_NE(
        dynamic_cast<ui::KVTDebuggerBehavior*>(&registry.AddTo(object, "KVTDebuggerBehavior")),
        nullptr);
    // The execution order can be read from the component before a frame has run.
    EXPECT_EQ(object.GetComponent<kit::GameScreenButton>()->ExecutionOrder(), -1100);
}

}  // namespace
