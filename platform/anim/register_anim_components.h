// Makes the animation component types known to scene files by their type names.
#pragma once

namespace engine {

class ComponentRegistry;

// Registers Animator.
void RegisterAnimComponents(ComponentRegistry& registry);

}  // namespace engine
