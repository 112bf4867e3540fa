// Component registration and the scene lists of the game.
#include "app/built_in.h"

#include <fmt/format.h>

#include "analytics/register_analytics_components.h"
#include "gameplay/level_check.h"
#include "gameplay/register_gameplay_components.h"
#include "kit/games/kit_session_port.h"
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
#include "ui/register_ui_screen_components.h"

namespace app {

// Supplies the runtime with component types, a session port and scenes. RegisterBuiltInScenes
// gives the runtime one closure per scene name; when run, the closure calls LoadGameScene, which
// builds the objects from the scene file and then checks them as a level. The component types have
// to be registered before a scene that names them is loaded.
const std::vector<std::string>& BuildListScenes() {
    // Build index order. Only the boot scene and the levels: the next-scene draw and the level
    // loader pick scenes by index, so nothing else may stand here.
    static const std::vector<std::string> list = {
        "Boot", "Level1", "Level2", "Level3", "Level4", "Level5", "Level6", "Level7", "Level8",
    };
    return list;
}

const std::vector<std::string>& NamedScenes() {
    static const std::vector<std::string> list = {"KitDemo", "FreeSteering"};
    return list;
}

void RegisterAllComponents(engine::ComponentRegistry& registry) {
    engine::RegisterUiComponents(registry);
    engine::RegisterSplineComponents(registry);
    engine::RegisterRenderComponents(registry);
    engine::RegisterAnimComponents(registry);
    engine::RegisterPhysicsComponents(registry);
    ui::RegisterUiScreenComponents(registry);
    kit::RegisterSessionComponents(registry);
    kit::RegisterInputComponents(registry);
    kit::RegisterKitServiceComponents(registry);
    analytics::RegisterAnalyticsComponents(registry);
    gameplay::RegisterGameplayComponents(registry);
}

void InstallRuntimeServices(engine::Runtime& runtime) { kit::InstallSessionPort(runtime); }

std::vector<std::unique_ptr<engine::GameObject>> LoadGameScene(
    const std::filesystem::path& assetsRoot, const std::string& name,
    const engine::ComponentRegistry& registry) {
    std::filesystem::path file = assetsRoot / "scenes" / (name + ".json");
    std::vector<std::unique_ptr<engine::GameObject>> roots =
        engine::LoadSceneFile(file, registry, assetsRoot / "templates");
    // The checks need the finished objects, so they run after the loader. Only the first problem
    // goes into the message, and the throw frees the objects through their unique_ptrs.
    std::vector<gameplay::LevelProblem> problems = gameplay::CheckLevel(roots);
    if (!problems.empty())
        throw engine::SceneLoadError(
            fmt::format("scenes/{}.json: {}", name, gameplay::Describe(problems.front())));
    return roots;
}

void RegisterBuiltInScenes(engine::Runtime& runtime, std::filesystem::path assetsRoot,
                           const SceneLoadFailureHandler& onFailure) {
    if (assetsRoot.empty()) assetsRoot = engine::FindAssetsRoot();
    // The closures keep this raw pointer, so the registry must stay alive and in place for as long
    // as a scene can be loaded. Types registered after this call are still found, as nothing is
    // copied.
    const engine::ComponentRegistry* registry = &runtime.Components();
    auto builder = [assetsRoot, registry, onFailure](const std::string& name) {
        return [assetsRoot, registry, onFailure, name] {
            try {
                return LoadGameScene(assetsRoot, name, *registry);
            } catch (...) {
                // An empty handler is the default, and calling one would throw
                // std::bad_function_call in place of the real error.
                if (onFailure) onFailure(name);
                // A bare throw passes the original exception on, so the handler is told of the
                // failure but does not swallow it.
                throw;
            }
        };
    };
    // The order of these calls sets the build indices, so it must follow the list.
    for (const std::string& name : BuildListScenes())
        runtime.Scenes().AddToBuild(name, builder(name));
    for (const std::string& name : NamedScenes()) runtime.Scenes().AddNamed(name, builder(name));
}

}  // namespace app
