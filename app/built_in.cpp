// Component registration and the scene build list of the game.
#include "app/built_in.h"

#include "analytics/register_analytics_components.h"
#include "gameplay/register_gameplay_components.h"
#include "kit/games/register_input_components.h"
#include "kit/games/register_session_components.h"
#include "kit/services/kit_service_components.h"
#include "platform/anim/register_anim_components.h"
#include "platform/app/asset_paths.h"
#include "platform/physics/register_physics_components.h"
#include "platform/render/register_render_components.h"
#include "platform/serial/scene_loader.h"
#include "platform/splines/register_spline_components.h"
#include "platform/ui/register_ui_components.h"

namespace app {

namespace {
// Build index order. The kit's own sample stays at the end once the game's scenes arrive.
const char* const kBuildList[] = {"KitDemo"};
}  // namespace

void RegisterAllComponents(engine::ComponentRegistry& registry) {
    engine::RegisterUiComponents(registry);
    engine::RegisterSplineComponents(registry);
    engine::RegisterRenderComponents(registry);
    engine::RegisterAnimComponents(registry);
    engine::RegisterPhysicsComponents(registry);
    kit::RegisterSessionComponents(registry);
    kit::RegisterInputComponents(registry);
    kit::RegisterKitServiceComponents(registry);
    analytics::RegisterAnalyticsComponents(registry);
    gameplay::RegisterGameplayComponents(registry);
}

void RegisterBuiltInScenes(engine::Runtime& runtime) {
    std::filesystem::path assets = engine::FindAssetsRoot();
    for (const char* name : kBuildList)
        runtime.Scenes().AddToBuild(
            name, engine::MakeSceneFileBuilder(assets / "scenes" / (std::string(name) + ".json"),
                                               runtime.Components(), assets / "templates"));
}

}  // namespace app
