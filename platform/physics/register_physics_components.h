// Makes the physics component types known to scene files by their type names.
#pragma once

namespace engine {

class ComponentRegistry;

// Registers SphereCollider, BoxCollider, CapsuleCollider and Rigidbody.
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace engine
