// The session components are known to scene files by their class names, with their ranks.
#include <gtest/gtest.h>

#include "kit/games/register_session_components.h"
#include "platform/scene/game_object.h"
#include "platform/serial/component_registry.h"

namespace {

// Registers the session components twice, then creates each listed one by name on a single bare
// object and compares its reported type name and execution order with the table.
TEST(SessionRegistration, EveryComponentIsCreatedByNameWithItsRank) {
    engine::ComponentRegistry registry;
    kit::RegisterSessionComponents(registry);
    kit::RegisterSessionComponents(registry);  // registering again is harmless

    // Scene files depend on these exact strings, so renaming a class breaks them. The three load
    // triggers share the high rank 32000, which lets them run after behaviours of rank 0.
    const std::vector<std::pair<std::string, int>> expected{
        {"Game", -3000},
        {"GameBehaviour", 0},
        {"LevelManager", -1500},
        {"LevelCompletedText", 0},
        {"LevelLoader", 0},
        {"CallFirstLoadGame_OnFirstEnable", 32000},
        {"CallFirstLoadGame_OnLastAwake", 32000},
        {"CallFirstLoadGame_OnStart", 32000},
        {"OnGameStartEvent", 0},
        {"OnGameOverEvent", 0},
        {"OnLevelCompletedEvent", 0},
    };
    engine::GameObject holder("holder");
    for (const auto& [name, rank] : expected) {
        // Stops here if the name is unknown, before AddTo is asked to create it.
        ASSERT_TRUE(registry.Contains(name)) << name;
        engine::Component& c = registry.AddTo(holder, name);
        EXPECT_EQ(c.TypeName(), name);
        EXPECT_EQ(c.ExecutionOrder(), rank) << name;
    }
}

}  // namespace
