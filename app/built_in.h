// What the game executable is made of: the component types that scene files may name, the
// built-in scene list (build index order: the boot scene, then the level scenes) and the scenes
// that are loaded by name only (the kit's sample, the free-steering crowd).
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/runtime.h"

namespace app {

void RegisterAllComponents(engine::ComponentRegistry& registry);
// Installs the services the layers hang on the runtime (the session port the screens and the
// debug menu use). Every front end calls it right after RegisterAllComponents.
void InstallRuntimeServices(engine::Runtime& runtime);

// Scene names, each a file assets/scenes/<name>.json.
const std::vector<std::string>& BuildListScenes();
const std::vector<std::string>& NamedScenes();

// Called with a scene's name when the scene cannot be built; the runtime then keeps the scene
// it has (and has logged the problem).
using SceneLoadFailureHandler = std::function<void(const std::string& scene)>;

// Adds the built-in scenes to the runtime's build list (the first is build index 0) and the
// named scenes beside it, read from `assetsRoot` (default: the game's assets folder). Every
// load reads its file again and checks the level content (see LoadGameScene).
void RegisterBuiltInScenes(engine::Runtime& runtime, std::filesystem::path assetsRoot = {},
                           const SceneLoadFailureHandler& onFailure = {});

// Builds a scene file for the game: the file itself (a problem throws SceneLoadError naming
// the file and the place) and then the checks of the level content, whose first problem
// throws too, so the game never starts on a broken level.
std::vector<std::unique_ptr<engine::GameObject>> LoadGameScene(
    const std::filesystem::path& assetsRoot, const std::string& name,
    const engine::ComponentRegistry& registry);

}  // namespace app
