// Component registration and the scene build list of the game.
#include "app/built_in.h"

#include "analytics/register_analytics_components.h"
#include "kit/games/register_input_components.h"
#include "kit/games/register_session_components.h"
#include "kit/services/kit_service_components.h"
#include "platform/physics/register_physics_components.h"
#include "platform/serial/scene_loader.h"
#include "platform/ui/register_ui_components.h"

#ifndef CROWDRUNNER_ASSETS_DIR
#define CROWDRUNNER_ASSETS_DIR "assets"
#endif

namespace app {

namespace {
// Build index order. The kit's own sample stays at the end once the game's scenes arrive.
const char* const kBuildList[] = {"KitDemo"};
}  // namespace

void RegisterAllComponents(engine::ComponentRegistry& registry) {
    engine::RegisterUiComponents(registry);
    engine::RegisterPhysicsComponents(registry);
    kit::RegisterSessionComponents(registry);
    kit::RegisterInputComponents(registry);
    kit::RegisterKitServiceComponents(registry);
    analytics::RegisterAnalyticsComponents(registry);
}

void RegisterBuiltInScenes(engine::Runtime& runtime) {
    std::filesystem::path assets(CROWDRUNNER_ASSETS_DIR);
    for (const char* name : kBuildList)
        runtime.Scenes().AddToBuild(
            name, engine::MakeSceneFileBuilder(assets / "scenes" / (std::string(name) + ".json"),
                                               runtime.Components(), assets / "templates"));
}

}  // namespace app
