// PhysicsOptions: how a runtime's physics world is built.
#pragma once

namespace engine {

// The broadphase that finds the candidate pairs of colliders.
enum class Broadphase {
    // The engine's own (LayeredBroadphase): colliders whose layers never meet their own layers
    // (a crowd's members) live in trees of their own and never search their neighbours.
    Layered,
    // Bullet's own dynamic AABB tree broadphase (btDbvtBroadphase), with the same reach ahead
    // of moving colliders: a yardstick for the layered one.
    BulletTree,
};

struct PhysicsOptions {
    Broadphase broadphase = Broadphase::Layered;
};

}  // namespace engine
