// Registration of the animation component types.
#include "platform/anim/register_anim_components.h"

#include "platform/anim/animator.h"
#include "platform/serial/component_registry.h"

namespace engine {

void RegisterAnimComponents(ComponentRegistry& registry) {
    registry.Register<Animator>("Animator");
}

}  // namespace engine
