// Internal to platform/physics; only its .cpp files include this header, because it brings in
// Bullet. PhysicsWorld: the Bullet world behind PhysicsSystem, the colliders and rigid bodies
// registered with it, and the state each of them keeps on the Bullet side.
//
// Every enabled collider has a Bullet collision object of its own (static, or kinematic when a
// rigid body carries it) used for trigger contacts and as an obstacle for dynamic bodies. A
// dynamic rigid body is a Bullet rigid body whose compound shape holds copies of its
// non-trigger colliders; it meets non-trigger colliders of no dynamic body, and other dynamic
// bodies. A custom broadphase filter applies these rules and the layer masks, so pairs that can
// never matter are never made.
//
// Cost per step: every registered collider is visited once. Its world pose is composed from the
// local poses only when its transform's world version shows a change since the last step
// (otherwise the pose kept from then stands), and compared with the last one; only colliders
// that moved or changed reach
// Bullet, and a collider that moved has its broadphase box updated there and then. One that
// stays put is not touched. Kinematic bodies cost nothing of their own; dynamic bodies are kept
// in a list of their own.
// The broadphase (LayeredBroadphase, unless the options ask for Bullet's own as a yardstick)
// keeps Bullet's dynamic AABB trees, which re-insert a moving collider only when it leaves its
// box there; that box reaches ahead in the direction of motion, so a collider at crowd speed
// is re-inserted every so many steps, not at every one.
// Colliders on layers that do not meet themselves (a crowd's members) have trees of their own,
// which refit a moved box in place and which their own moves never search. The pair filter
// decides on layers from the broadphase entries alone. Steady frames allocate nothing.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/ref.h"
#include "platform/physics/collider.h"
#include "platform/physics/layered_broadphase.h"
#include "platform/physics/physics_options.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/trigger_contacts.h"

namespace engine {

class GameObject;

// What the broadphase filter knows of a Bullet object.
struct ProxyInfo {
    enum class Kind { Collider, Body };
    Kind kind = Kind::Collider;
    bool trigger = false;
    bool onDynamicBody = false;   // a collider carried by a dynamic rigid body
    std::uint32_t layerBits = 1;  // the layer(s) of this object
    std::uint32_t mask = ~0u;     // the layers it meets
    const GameObject* object = nullptr;
    const Rigidbody* body = nullptr;  // the carrying body (colliders) or the body itself
    Collider* collider = nullptr;
};

struct ColliderBinding {
    explicit ColliderBinding(Collider& c) : owner(c) {}

    Collider& owner;
    PhysicsWorld* world = nullptr;  // set while registered
    std::uint64_t serial = 0;       // 0 while not registered; new at every registration
    std::size_t index = 0;          // in PhysicsWorld's collider list
    // The registered body that carries the collider, or nullptr. A body that unregisters
    // detaches its colliders first, so this never dangles. Its object and whether it is
    // dynamic are kept beside it, so the per-step sync of a collider does not reach into the
    // body (a cache miss per collider in a large crowd).
    Rigidbody* attached = nullptr;
    const GameObject* attachedObject = nullptr;
    bool attachedDynamic = false;
    bool inBullet = false;
    bool reportedBadShape = false;
    bool reportedBadLayer = false;

    // What the Bullet object was last built from: what the per-step sync compares, kept ahead
    // of the Bullet object so that it shares cache lines with the fields above.
    ColliderShape builtShape;
    glm::vec3 builtCenter{0.0f};
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    // The object's world pose as last composed, and the transform's world version then.
    std::uint64_t poseVersion = 0;
    glm::vec3 worldPosition{0.0f};
    glm::quat worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 worldScale{1.0f};
    ProxyInfo info;

    btCollisionObject object;
    std::unique_ptr<btCollisionShape> shape;
};

struct BodyBinding {
    explicit BodyBinding(Rigidbody& r) : owner(r) {}

    Rigidbody& owner;
    PhysicsWorld* world = nullptr;  // set while registered
    std::size_t index = 0;          // in PhysicsWorld's body list
    static constexpr std::size_t kNotDynamic = static_cast<std::size_t>(-1);
    std::size_t dynamicIndex = kNotDynamic;  // in PhysicsWorld's dynamic body list
    std::vector<Collider*> colliders;        // the registered colliders it carries

    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<std::unique_ptr<btCollisionShape>> childShapes;
    ProxyInfo info;
    bool inBullet = false;
    bool compoundDirty = true;

    // The pose written back after the last step; a different pose at the next step means a
    // script moved the body.
    glm::vec3 lastPosition{0.0f};
    glm::quat lastRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float builtMass = 0.0f;
    bool builtGravity = true;
};

// Bullet's world with two of its per-step passes over every object narrowed to what this
// engine needs. The box update visits only the dynamic bodies: the per-step sync updates a
// collider's box itself when the collider moves, while its object is still in cache, and a
// collider that stays put keeps the box it had. Saving kinematic state is skipped because no
// Bullet rigid body here is kinematic (a kinematic Rigidbody carries plain collision objects).
class BulletWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override;
    void saveKinematicState(btScalar) override {}
};

class PhysicsWorld {
public:
    explicit PhysicsWorld(PhysicsOptions options = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the running runtime when the object lives in the runtime's scene, else
    // nullptr (objects of a bare World, tests without a runtime).
    static PhysicsWorld* For(const GameObject& object);

    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);
    void BodyModeChanged(Rigidbody& body);

    glm::vec3 Gravity() const;
    void SetGravity(const glm::vec3& gravity);

    // One fixed step: sync, simulate, write back, deliver trigger contacts.
    void Step(float dt);
    long StepCount() const { return steps_; }
    std::size_t TriggerPairCount() const { return contacts_.PairCount(); }

    // The enabled Rigidbody on the object or its nearest parent that has one.
    static Rigidbody* FindBody(const GameObject& object);

private:
    class PairFilter : public btOverlapFilterCallback {
    public:
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    };

    void Attach(Collider& collider, Rigidbody* body);
    void ReattachBelow(GameObject& object);
    void AddDynamic(Rigidbody& body);
    void RemoveDynamic(Rigidbody& body);
    void PrefetchForSync(std::size_t index) const;
    void SyncCollider(Collider& collider);
    void InsertCollider(Collider& collider, const ColliderShape& shape, const ProxyInfo& info);
    void SyncBody(Rigidbody& body, float dt);
    void RebuildBody(Rigidbody& body, const btTransform& pose);
    void WriteBack(Rigidbody& body);
    void CollectTriggerPairs();

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    // The engine's own broadphase when it is the one in use, else nullptr.
    LayeredBroadphase* layered_ = nullptr;
    btSequentialImpulseConstraintSolver solver_;
    BulletWorld world_;
    PairFilter filter_;

    std::vector<ColliderBinding*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Rigidbody*> dynamicBodies_;
    TriggerContacts contacts_;
    std::uint64_t nextSerial_ = 1;
    long steps_ = 0;
    bool stepping_ = false;
};

}  // namespace engine
