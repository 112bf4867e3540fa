// Scene files can name the analytics components.
#include <gtest/gtest.h>

#include "analytics/analytics_listener.h"
#include "analytics/kiv_games_sdk_behavior.h"
#include "analytics/register_analytics_components.h"
#include "platform/scene/game_object.h"
#include "platform/serial/component_registry.h"

namespace {

// Registers the analytics components twice in one registry, then creates both by type name on a
// single object. A second registration must leave the names usable and the execution orders as
// they are, -50 for the listener and 0 for the SDK behavior.
TEST(AnalyticsComponentRegistration, CreatesTheComponentsByTypeNameWithTheirRanks) {
    engine::ComponentRegistry registry;
    analytics::RegisterAnalyticsComponents(registry);
    analytics::RegisterAnalyticsComponents(registry);  // again: harmless

    engine::GameObject object("Analytics");
    engine::Component& listener = registry.AddTo(object, "AnalyticsListener");
    engine::Component& sdk = registry.AddTo(object, "KivGamesSDKBehavior");
    // AddTo returns the base type, so the cast shows which class the name produced.
    EXPECT_NE(dynamic_cast<analytics::AnalyticsListener*>(&listener), nullptr);
    EXPECT_NE(dynamic_cast<analytics::KivGamesSDKBehavior*>(&sdk), nullptr);
    EXPECT_EQ(listener.ExecutionOrder(), -50);
    EXPECT_EQ(sdk.ExecutionOrder(), 0);
}

}  // namespace
