// Copies of object trees and objects made from templates. A copy is deep: names, tags, active
// flags, local transforms, components with their enabled flags and every field they describe.
// References into the copied tree point at the copy; references outside it stay as they are.
#pragma once

#include <memory>
#include <string_view>

#include "platform/scene/game_object.h"

namespace engine {

class ComponentRegistry;

// A copy of the tree outside the world; every component type in it must be registered.
// Throws std::invalid_argument for an unregistered component type.
std::unique_ptr<GameObject> CloneDetached(const GameObject& original,
                                          const ComponentRegistry& registry);
// The same with the live runtime's registry.
std::unique_ptr<GameObject> CloneDetached(const GameObject& original);

// Copies the tree into the live world, as a root or as the last child of `parent`, and runs
// the creation and enable steps of its active components.
GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);

// Builds the template `name` (from the templates folder of the live runtime's resource store)
// into the live world, as a root or as the last child of `parent`. Throws SceneLoadError.
GameObject& InstantiateTemplate(std::string_view name, GameObject* parent = nullptr);

}  // namespace engine
