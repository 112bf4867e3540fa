// Type names of the analytics components for scene files.
#include "analytics/register_analytics_components.h"

#include "analytics/analytics_listener.h"
#include "analytics/kiv_games_sdk_behavior.h"
#include "platform/serial/component_registry.h"

namespace analytics {

void RegisterAnalyticsComponents(engine::ComponentRegistry& registry) {
    registry.Register<AnalyticsListener>("AnalyticsListener");
    registry.Register<KivGamesSDKBehavior>("KivGamesSDKBehavior");
}

}  // namespace analytics
