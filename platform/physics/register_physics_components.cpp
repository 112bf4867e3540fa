// Registration of the physics component types.
#include "platform/physics/register_physics_components.h"

#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/serial/component_registry.h"

namespace engine {

// Ties four concrete physics component classes to string names in the registry passed in. The
// literals are independent of the C++ class names, so renaming a class does not change its
// registered name.
void RegisterPhysicsComponents(ComponentRegistry& registry) {
    registry.Register<SphereCollider>("SphereCollider");
    registry.Register<BoxCollider>("BoxCollider");
    registry.Register<CapsuleCollider>("CapsuleCollider");
    registry.Register<Rigidbody>("Rigidbody");
}

}  // namespace engine
