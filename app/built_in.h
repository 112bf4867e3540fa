// What the game executable is made of: the component types that scene files may name, and
// the built-in scene list (build index order).
#pragma once

#include "platform/runtime/runtime.h"

namespace app {

void RegisterAllComponents(engine::ComponentRegistry& registry);
// Installs the services the layers hang on the runtime (the session port the screens and the
// debug menu use). Every front end calls it right after RegisterAllComponents.
void InstallRuntimeServices(engine::Runtime& runtime);
// Adds the built-in scenes to the runtime's build list; the first is build index 0.
void RegisterBuiltInScenes(engine::Runtime& runtime);

}  // namespace app
