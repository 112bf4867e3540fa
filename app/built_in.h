// What the game executable is made of: the component types that scene files may name, and
// the built-in scene list (build index order).
#pragma once

#include "platform/runtime/runtime.h"

namespace app {

void RegisterAllComponents(engine::ComponentRegistry& registry);
// Adds the built-in scenes to the runtime's build list; the first is build index 0.
void RegisterBuiltInScenes(engine::Runtime& runtime);

}  // namespace app
