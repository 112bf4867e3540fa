// Scene and template files. A scene file is {"objects": [...]}; each entry is an object
//   {"id"?, "name", "tag"?, "active"?, "position"?, "rotation"?, "scale"?,
//    "components"?: [{"type": "Game", "enabled"?: bool, ...fields}], "children"?: [...]}
// or a template instance
//   {"template": "Name", "id"?, "name"?, "active"?, "position"?, "rotation"?, "scale"?}
// that copies the tree of <templates>/Name.json (one object in the same form; its ids are its
// own, separate for every instance). References name objects by id, components by the id of
// the object that carries them.
//
// Everything is built outside the world and references are resolved once every object of
// the file exists; then the components' authoring steps run (Component::OnLoaded, see
// load_context.h). The first problem throws SceneLoadError naming the file and the place
// ("scenes/KitDemo.json: /objects/2/components/0/restartMode: expected ..."); the partly
// built trees are dropped, so nothing half-loads.
//
// One load (a scene file, or one template built on its own) makes at most kMaxObjectsPerLoad
// objects, template instances expanded. The size of a template's tree is counted on its files
// before any of it is built, so templates that fan out (each holding two instances of the
// next) fail at the instance that would pass the bound, without taking the memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/runtime/scene_manager.h"
#include "platform/scene/game_object.h"

namespace engine {

class ComponentRegistry;

inline constexpr std::uint64_t kMaxObjectsPerLoad = 200'000;

// Builds the root objects of a scene file. Messages show files relative to the parent of
// `templatesDir` (the assets folder).
std::vector<std::unique_ptr<GameObject>> LoadSceneFile(const std::filesystem::path& file,
                                                       const ComponentRegistry& registry,
                                                       const std::filesystem::path& templatesDir);

// Builds one instance of the template `name` (its path under `templatesDir`, without
// ".json") outside the world. Throws SceneLoadError.
std::unique_ptr<GameObject> LoadTemplateFile(std::string_view name,
                                             const ComponentRegistry& registry,
                                             const std::filesystem::path& templatesDir);

// A build-list entry that loads the scene file each time the scene is loaded. The registry
// must outlive the builder.
SceneManager::Builder MakeSceneFileBuilder(std::filesystem::path file,
                                           const ComponentRegistry& registry,
                                           std::filesystem::path templatesDir);

}  // namespace engine
