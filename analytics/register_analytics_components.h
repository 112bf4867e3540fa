// Makes the analytics components known to scene files by their type names.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace analytics {

// Registers "AnalyticsListener" and "KivGamesSDKBehavior".
void RegisterAnalyticsComponents(engine::ComponentRegistry& registry);

}  // namespace analytics
