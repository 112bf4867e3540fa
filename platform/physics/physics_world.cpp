// The Bullet world behind PhysicsSystem: registration, the per-step sync with the scene, the
// write-back of dynamic bodies, and the collection of trigger pairs.
#include "platform/physics/physics_world.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/core/prefetch.h"
#include "platform/log/log.h"
#include "platform/physics/physics_system.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/game_object.h"

namespace engine {

namespace pw {

btVector3 ToBullet(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
glm::vec3 FromBullet(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
btQuaternion ToBullet(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
glm::quat FromBullet(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

struct WorldPose {
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
};

// The object's world pose from the local poses up its parent chain. `watch`, when given, is
// an object expected on the chain (the collider's rigid body); `sawWatch` tells whether it was.
WorldPose WalkPose(const GameObject& object, const GameObject* watch = nullptr,
                   bool* sawWatch = nullptr) {
    const Transform& t = object.GetTransform();
    WorldPose pose{t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
    bool saw = watch == &object;
    for (const GameObject* p = object.Parent(); p; p = p->Parent()) {
        if (p == watch) saw = true;
        const Transform& pt = p->GetTransform();
        pose.position = pt.LocalPosition() + pt.LocalRotation() * (pt.LocalScale() * pose.position);
        pose.rotation = pt.LocalRotation() * pose.rotation;
        pose.scale = pt.LocalScale() * pose.scale;
    }
    if (sawWatch) *sawWatch = saw;
    return pose;
}

// Sizes below this are raised to it, so that no Bullet shape degenerates.
constexpr float kMinExtent = 1e-4f;

std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& shape) {
    switch (shape.kind) {
        case ColliderShape::Kind::Sphere: return std::make_unique<btSphereShape>(shape.dims.x);
        case ColliderShape::Kind::Box: return std::make_unique<btBoxShape>(ToBullet(shape.dims));
        case ColliderShape::Kind::Capsule: {
            float radius = shape.dims.x;
            float cylinder = std::max(shape.dims.y - 2.0f * radius, 0.0f);
            int axis = static_cast<int>(shape.dims.z);
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, cylinder);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
            return std::make_unique<btCapsuleShape>(radius, cylinder);
        }
    }
    return std::make_unique<btSphereShape>(kMinExtent);
}

// Clamps the sizes a collider asked for; a negative or non-finite size is reported once.
ColliderShape CheckedShape(ColliderBinding& b, ColliderShape shape) {
    int sizes = shape.kind == ColliderShape::Kind::Sphere    ? 1
                : shape.kind == ColliderShape::Kind::Capsule ? 2
                                                             : 3;
    bool bad = false;
    for (int i = 0; i < sizes; ++i) {
        float& d = shape.dims[i];
        if (!std::isfinite(d) || d < 0.0f) {
            bad = true;
            d = 0.0f;
        }
        d = std::max(d, kMinExtent);
    }
    if (bad && !b.reportedBadShape) {
        b.reportedBadShape = true;
        Log::Error(fmt::format("{} on '{}' has a negative or non-finite size; it is made tiny",
                               b.owner.TypeName(), b.owner.GetGameObject().Name()),
                   &b.owner.GetGameObject());
    }
    return shape;
}

bool SameFilter(const ProxyInfo& a, const ProxyInfo& b) {
    return a.trigger == b.trigger && a.onDynamicBody == b.onDynamicBody &&
           a.layerBits == b.layerBits && a.mask == b.mask && a.object == b.object &&
           a.body == b.body;
}

bool IsZero(const glm::vec3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// Inertia of a body without non-trigger colliders: a solid ball of radius 0.5.
btVector3 FallbackInertia(float mass) {
    float i = 0.4f * mass * 0.25f;
    return btVector3(i, i, i);
}

template <class F>
void ForEachColliderBelow(GameObject& object, const F& fn) {
    for (std::size_t i = 0; i < object.ComponentCount(); ++i)
        if (auto* c = dynamic_cast<Collider*>(object.ComponentAt(i))) fn(*c);
    for (std::size_t i = 0; i < object.ChildCount(); ++i) ForEachColliderBelow(object.Child(i), fn);
}

}  // namespace pw

namespace {
// How far ahead of a moving collider the broadphase tree's box for it reaches, in halves of
// its size, in the direction it moves: here a whole size. A member at crowd speed then stays
// inside its box for about eighteen steps instead of having it renewed every few. Only the
// broadphase's candidate pairs grow; contacts are still decided on the shapes. (Reaching
// further makes every renewal's search meet more boxes and costs more than it saves.)
constexpr float kBroadphasePrediction = 2.0f;
// The share of the shared tree's leaves, in percent, that its incremental optimisation
// revisits at each step, so that a large tree is kept in as good a shape as a small one
// (Bullet's default is a fixed single pass per step whatever the size).
constexpr int kTreeOptimisePercent = 1;
}  // namespace

bool PhysicsWorld::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0,
                                                       btBroadphaseProxy* p1) const {
    // The layers travel in the proxies' own filter fields (group: the object's layers; mask:
    // the layers it meets), so that the most common answer, two members of a crowd that do
    // not meet, needs nothing beyond the proxies the tree walk already holds.
    if (!(static_cast<std::uint32_t>(p0->m_collisionFilterGroup) &
          static_cast<std::uint32_t>(p1->m_collisionFilterMask)) ||
        !(static_cast<std::uint32_t>(p1->m_collisionFilterGroup) &
          static_cast<std::uint32_t>(p0->m_collisionFilterMask)))
        return false;
    auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    auto* a = static_cast<const ProxyInfo*>(o0->getUserPointer());
    auto* b = static_cast<const ProxyInfo*>(o1->getUserPointer());
    if (!a || !b) return false;
    bool aBody = a->kind == ProxyInfo::Kind::Body;
    bool bBody = b->kind == ProxyInfo::Kind::Body;
    if (aBody && bBody) return true;
    if (aBody || bBody) {
        // A dynamic body meets the obstacles: non-trigger colliders that no dynamic body
        // carries (its own colliders are in its compound shape).
        const ProxyInfo& c = aBody ? *b : *a;
        return !c.trigger && !c.onDynamicBody;
    }
    if (!a->trigger && !b->trigger) return false;
    if (a->object == b->object) return false;
    if (a->body && a->body == b->body) return false;
    return true;
}

void BulletWorld::updateAabbs() {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (m_forceUpdateAllAabbs || body->isActive()) updateSingleAabb(body);
    }
}

namespace {

std::unique_ptr<btBroadphaseInterface> MakeBroadphase(Broadphase kind) {
    if (kind == Broadphase::BulletTree) {
        auto tree = std::make_unique<btDbvtBroadphase>();
        tree->setVelocityPrediction(kBroadphasePrediction);
        return tree;
    }
    auto layered = std::make_unique<LayeredBroadphase>();
    layered->SetPrediction(kBroadphasePrediction);
    layered->SetOptimisePercent(kTreeOptimisePercent);
    return layered;
}

}  // namespace

PhysicsWorld::PhysicsWorld(PhysicsOptions options)
    : dispatcher_(&config_),
      broadphase_(MakeBroadphase(options.broadphase)),
      layered_(dynamic_cast<LayeredBroadphase*>(broadphase_.get())),
      world_(&dispatcher_, broadphase_.get(), &solver_, &config_) {
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(&filter_);
    world_.setGravity(btVector3(0.0f, -9.81f, 0.0f));
}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave before the world goes; detach whatever is left.
    while (!colliders_.empty()) Unregister(colliders_.back()->owner);
    while (!bodies_.empty()) Unregister(*bodies_.back());
}

PhysicsWorld* PhysicsWorld::For(const GameObject& object) {
    Runtime* rt = Runtime::TryCurrent();
    if (!rt || object.GetWorld() != &rt->GetWorld()) return nullptr;
    return &rt->Physics().Backend();
}

Rigidbody* PhysicsWorld::FindBody(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->Parent()) {
        for (std::size_t i = 0; i < o->ComponentCount(); ++i) {
            auto* r = dynamic_cast<Rigidbody*>(o->ComponentAt(i));
            if (r && r->binding_ && r->binding_->world) return r;
        }
    }
    return nullptr;
}

glm::vec3 PhysicsWorld::Gravity() const { return pw::FromBullet(world_.getGravity()); }

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    world_.setGravity(pw::ToBullet(gravity));
    for (Rigidbody* r : dynamicBodies_)
        if (r->binding_->inBullet) r->binding_->body->activate(true);
}

// --- registration --------------------------------------------------------------------------

void PhysicsWorld::Register(Collider& c) {
    if (!c.binding_) c.binding_ = std::make_unique<ColliderBinding>(c);
    ColliderBinding& b = *c.binding_;
    if (b.world) return;
    b.world = this;
    b.serial = nextSerial_++;
    b.index = colliders_.size();
    b.inBullet = false;
    colliders_.push_back(&b);
    Attach(c, FindBody(c.GetGameObject()));
}

void PhysicsWorld::Unregister(Collider& c) {
    if (!c.binding_ || c.binding_->world != this) return;
    ColliderBinding& b = *c.binding_;
    if (b.inBullet) {
        world_.removeCollisionObject(&b.object);
        b.inBullet = false;
    }
    Attach(c, nullptr);
    ColliderBinding* last = colliders_.back();
    colliders_[b.index] = last;
    last->index = b.index;
    colliders_.pop_back();
    b.world = nullptr;
    b.serial = 0;
}

void PhysicsWorld::Attach(Collider& c, Rigidbody* body) {
    ColliderBinding& b = *c.binding_;
    Rigidbody* old = b.attached;
    if (old == body) return;
    if (old && old->binding_) {
        auto& list = old->binding_->colliders;
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
        old->binding_->compoundDirty = true;
    }
    b.attached = body;
    b.attachedObject = body ? &body->GetGameObject() : nullptr;
    b.attachedDynamic = body && !body->isKinematic_;
    if (body) {
        body->binding_->colliders.push_back(&c);
        body->binding_->compoundDirty = true;
    }
}

void PhysicsWorld::ReattachBelow(GameObject& object) {
    pw::ForEachColliderBelow(object, [&](Collider& c) {
        if (c.binding_ && c.binding_->world == this) Attach(c, FindBody(c.GetGameObject()));
    });
}

void PhysicsWorld::Register(Rigidbody& r) {
    if (!r.binding_) r.binding_ = std::make_unique<BodyBinding>(r);
    BodyBinding& bb = *r.binding_;
    if (bb.world) return;
    bb.world = this;
    bb.index = bodies_.size();
    bodies_.push_back(&r);
    if (!r.isKinematic_) AddDynamic(r);
    ReattachBelow(r.GetGameObject());
}

void PhysicsWorld::Unregister(Rigidbody& r) {
    if (!r.binding_ || r.binding_->world != this) return;
    BodyBinding& bb = *r.binding_;
    RemoveDynamic(r);
    Rigidbody* last = bodies_.back();
    bodies_[bb.index] = last;
    last->binding_->index = bb.index;
    bodies_.pop_back();
    bb.world = nullptr;
    std::vector<Collider*> carried = std::move(bb.colliders);
    bb.colliders.clear();
    for (Collider* c : carried) {
        c->binding_->attached = nullptr;
        c->binding_->attachedObject = nullptr;
        c->binding_->attachedDynamic = false;
        Attach(*c, FindBody(c->GetGameObject()));
    }
}

void PhysicsWorld::BodyModeChanged(Rigidbody& r) {
    if (!r.binding_ || r.binding_->world != this) return;
    for (Collider* c : r.binding_->colliders) c->binding_->attachedDynamic = !r.isKinematic_;
    if (r.isKinematic_)
        RemoveDynamic(r);
    else
        AddDynamic(r);
}

void PhysicsWorld::AddDynamic(Rigidbody& r) {
    BodyBinding& bb = *r.binding_;
    if (bb.dynamicIndex != BodyBinding::kNotDynamic) return;
    bb.dynamicIndex = dynamicBodies_.size();
    dynamicBodies_.push_back(&r);
    bb.compoundDirty = true;
}

void PhysicsWorld::RemoveDynamic(Rigidbody& r) {
    BodyBinding& bb = *r.binding_;
    if (bb.inBullet) {
        world_.removeRigidBody(bb.body.get());
        bb.inBullet = false;
    }
    if (bb.dynamicIndex == BodyBinding::kNotDynamic) return;
    Rigidbody* last = dynamicBodies_.back();
    dynamicBodies_[bb.dynamicIndex] = last;
    last->binding_->dynamicIndex = bb.dynamicIndex;
    dynamicBodies_.pop_back();
    bb.dynamicIndex = BodyBinding::kNotDynamic;
}

// --- the step ------------------------------------------------------------------------------

void PhysicsWorld::Step(float dt) {
    if (stepping_) return;  // a contact handler cannot run a step inside a step
    stepping_ = true;
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        PrefetchForSync(i);
        SyncCollider(colliders_[i]->owner);
    }
    for (std::size_t i = 0; i < dynamicBodies_.size(); ++i) SyncBody(*dynamicBodies_[i], dt);
    world_.stepSimulation(dt, 0, dt);
    for (std::size_t i = 0; i < dynamicBodies_.size(); ++i) WriteBack(*dynamicBodies_[i]);
    ++steps_;
    CollectTriggerPairs();
    contacts_.Deliver();
    stepping_ = false;
}

// The sync of a collider reads about twenty cache lines spread over its binding, component,
// objects, Bullet shape and broadphase entry; in a large crowd each is a wait on memory. The
// colliders a few places ahead are fetched in three waves, each reading only pointers that
// the wave before brought in, so that those waits overlap instead of adding up.
void PhysicsWorld::PrefetchForSync(std::size_t i) const {
    const std::size_t n = colliders_.size();
    if (i + 8 < n) PrefetchObject(colliders_[i + 8]);
    if (i + 4 < n) {
        const ColliderBinding& b = *colliders_[i + 4];
        Prefetch(&b.owner, 3);
        Prefetch(b.info.object, 3);
        Prefetch(b.object.getCollisionShape(), 2);
        Prefetch(b.object.getBroadphaseHandle(), 2);
    }
    if (i + 2 < n) {
        const ColliderBinding& b = *colliders_[i + 2];
        if (b.info.object) Prefetch(b.info.object->Parent(), 3);
        if (layered_) Prefetch(LayeredBroadphase::EntryOf(b.object.getBroadphaseHandle()));
    }
}

void PhysicsWorld::SyncCollider(Collider& c) {
    ColliderBinding& b = *c.binding_;
    const GameObject& object = c.GetGameObject();
    // The world pose is composed only when the transform's world version shows a change on
    // the way up to the root since the last step: a collider that stays put (a waiting pickup,
    // the track's markers) costs a comparison per level.
    const std::uint64_t version = object.GetTransform().WorldVersion();
    Rigidbody* body = b.attached;
    if (!b.inBullet || version != b.poseVersion) {
        bool onChain = false;
        const pw::WorldPose pose = pw::WalkPose(object, b.attachedObject, &onChain);
        if (body && !onChain) {
            // Moved out from under its body.
            Attach(c, FindBody(object));
            body = b.attached;
        }
        b.poseVersion = version;
        b.worldPosition = pose.position;
        b.worldRotation = pose.rotation;
        b.worldScale = pose.scale;
    }

    int layer = c.layer_;
    if (layer < 0 || layer >= Collider::kLayerCount) {
        if (!b.reportedBadLayer) {
            b.reportedBadLayer = true;
            Log::Error(fmt::format("{} on '{}' has layer {}, outside 0 to {}; layer 0 is used",
                                   c.TypeName(), c.GetGameObject().Name(), layer,
                                   Collider::kLayerCount - 1),
                       &c.GetGameObject());
        }
        layer = 0;
    }
    ProxyInfo info;
    info.kind = ProxyInfo::Kind::Collider;
    info.trigger = c.isTrigger_;
    info.onDynamicBody = b.attachedDynamic;
    info.layerBits = 1u << layer;
    info.mask = static_cast<std::uint32_t>(c.layerMask_);
    info.object = &c.GetGameObject();
    info.body = body;
    info.collider = &c;

    glm::vec3 position = b.worldPosition + b.worldRotation * (b.worldScale * c.center_);
    ColliderShape shape = pw::CheckedShape(b, c.WorldShape(b.worldScale));
    bool changed = !b.inBullet || !(shape == b.builtShape) || !pw::SameFilter(info, b.info);
    bool moved = position != b.position || b.worldRotation != b.rotation;
    if (info.onDynamicBody && (changed || c.center_ != b.builtCenter))
        body->binding_->compoundDirty = true;
    b.position = position;
    b.rotation = b.worldRotation;
    b.builtCenter = c.center_;
    if (changed)
        InsertCollider(c, shape, info);
    else if (moved) {
        b.object.setWorldTransform(btTransform(pw::ToBullet(b.rotation), pw::ToBullet(b.position)));
        world_.updateSingleAabb(&b.object);
    }
}

void PhysicsWorld::InsertCollider(Collider& c, const ColliderShape& shape, const ProxyInfo& info) {
    ColliderBinding& b = *c.binding_;
    if (b.inBullet) {
        world_.removeCollisionObject(&b.object);
        b.inBullet = false;
    }
    if (!b.shape || !(shape == b.builtShape)) {
        std::unique_ptr<btCollisionShape> fresh = pw::MakeShape(shape);
        b.object.setCollisionShape(fresh.get());
        b.shape = std::move(fresh);
        b.builtShape = shape;
    }
    b.info = info;
    b.object.setUserPointer(&b.info);
    int flags =
        info.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (info.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    b.object.setCollisionFlags(flags);
    b.object.setWorldTransform(btTransform(pw::ToBullet(b.rotation), pw::ToBullet(b.position)));
    // Kept active so that pairs of two static or kinematic colliders are still tested.
    b.object.forceActivationState(DISABLE_DEACTIVATION);
    world_.addCollisionObject(&b.object, static_cast<int>(info.layerBits),
                              static_cast<int>(info.mask));
    b.inBullet = true;
}

void PhysicsWorld::SyncBody(Rigidbody& r, float dt) {
    BodyBinding& bb = *r.binding_;
    pw::WorldPose pose = pw::WalkPose(r.GetGameObject());
    btTransform xf(pw::ToBullet(pose.rotation), pw::ToBullet(pose.position));
    if (!bb.inBullet || bb.compoundDirty || r.mass_ != bb.builtMass) {
        RebuildBody(r, xf);
    } else if (pose.position != bb.lastPosition || pose.rotation != bb.lastRotation) {
        // A script moved the body.
        bb.body->setWorldTransform(xf);
        bb.body->setInterpolationWorldTransform(xf);
        bb.body->activate(true);
    }
    bb.lastPosition = pose.position;
    bb.lastRotation = pose.rotation;
    btRigidBody& body = *bb.body;

    if (r.useGravity_ != bb.builtGravity) {
        bb.builtGravity = r.useGravity_;
        if (r.useGravity_) {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(world_.getGravity());
        } else {
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0.0f, 0.0f, 0.0f));
        }
        body.activate(true);
    }
    if (body.getLinearDamping() != r.drag_ || body.getAngularDamping() != r.angularDrag_)
        body.setDamping(r.drag_, r.angularDrag_);

    if (!pw::IsZero(r.pendingAcceleration_)) {
        r.velocity_ += r.pendingAcceleration_ * dt;
        r.pendingAcceleration_ = glm::vec3(0.0f);
        r.velocityChanged_ = true;
    }
    if (!pw::IsZero(r.pendingAngularAcceleration_)) {
        r.angularVelocity_ += r.pendingAngularAcceleration_ * dt;
        r.pendingAngularAcceleration_ = glm::vec3(0.0f);
        r.velocityChanged_ = true;
    }
    if (r.velocityChanged_) {
        body.setLinearVelocity(pw::ToBullet(r.velocity_));
        body.setAngularVelocity(pw::ToBullet(r.angularVelocity_));
        body.activate(true);
        r.velocityChanged_ = false;
    }
    if (!pw::IsZero(r.pendingTorqueImpulse_)) {
        body.applyTorqueImpulse(pw::ToBullet(r.pendingTorqueImpulse_));
        r.pendingTorqueImpulse_ = glm::vec3(0.0f);
        body.activate(true);
    }
    if (!pw::IsZero(r.pendingTorque_)) {
        body.applyTorque(pw::ToBullet(r.pendingTorque_));
        r.pendingTorque_ = glm::vec3(0.0f);
        body.activate(true);
    }
}

void PhysicsWorld::RebuildBody(Rigidbody& r, const btTransform& pose) {
    BodyBinding& bb = *r.binding_;
    if (bb.inBullet) {
        world_.removeRigidBody(bb.body.get());
        bb.inBullet = false;
    }

    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(bb.colliders.size()));
    std::vector<std::unique_ptr<btCollisionShape>> children;
    std::uint32_t layers = 0, mask = 0;
    btTransform toBody = pose.inverse();
    for (Collider* c : bb.colliders) {
        const ColliderBinding& cb = *c->binding_;
        if (cb.info.trigger || !cb.inBullet) continue;
        std::unique_ptr<btCollisionShape> child = pw::MakeShape(cb.builtShape);
        btTransform world(pw::ToBullet(cb.rotation), pw::ToBullet(cb.position));
        compound->addChildShape(toBody * world, child.get());
        children.push_back(std::move(child));
        layers |= cb.info.layerBits;
        mask |= cb.info.mask;
    }

    float mass = r.mass_;
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
        Log::Error(
            fmt::format("Rigidbody on '{}' has mass {}; 1 is used", r.GetGameObject().Name(), mass),
            &r.GetGameObject());
        mass = r.mass_ = 1.0f;
    }
    btVector3 inertia = pw::FallbackInertia(mass);
    if (compound->getNumChildShapes() > 0) compound->calculateLocalInertia(mass, inertia);

    if (!bb.body) {
        btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, compound.get(), inertia);
        bb.body = std::make_unique<btRigidBody>(ci);
    } else {
        bb.body->setCollisionShape(compound.get());
        bb.body->setMassProps(mass, inertia);
    }
    bb.compound = std::move(compound);
    bb.childShapes = std::move(children);
    bb.builtMass = mass;

    btRigidBody& body = *bb.body;
    body.updateInertiaTensor();
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    body.setLinearVelocity(pw::ToBullet(r.velocity_));
    body.setAngularVelocity(pw::ToBullet(r.angularVelocity_));
    body.setInterpolationLinearVelocity(pw::ToBullet(r.velocity_));
    body.setInterpolationAngularVelocity(pw::ToBullet(r.angularVelocity_));
    body.clearForces();
    r.velocityChanged_ = false;
    body.setDamping(r.drag_, r.angularDrag_);
    bb.builtGravity = r.useGravity_;
    if (r.useGravity_) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0.0f, 0.0f, 0.0f));
    }

    bb.info = ProxyInfo{};
    bb.info.kind = ProxyInfo::Kind::Body;
    bb.info.layerBits = layers;
    bb.info.mask = mask;
    bb.info.object = &r.GetGameObject();
    bb.info.body = &r;
    body.setUserPointer(&bb.info);
    world_.addRigidBody(&body, static_cast<int>(layers), static_cast<int>(mask));
    body.activate(true);
    bb.inBullet = true;
    bb.compoundDirty = false;
}

void PhysicsWorld::WriteBack(Rigidbody& r) {
    BodyBinding& bb = *r.binding_;
    if (!bb.inBullet) return;
    const btRigidBody& body = *bb.body;
    const btTransform& xf = body.getWorldTransform();
    Transform& t = r.GetTransform();
    t.SetPosition(pw::FromBullet(xf.getOrigin()));
    t.SetRotation(pw::FromBullet(xf.getRotation()));
    // The pose as the scene now composes it, so that the next step sees no script move.
    pw::WorldPose pose = pw::WalkPose(r.GetGameObject());
    bb.lastPosition = pose.position;
    bb.lastRotation = pose.rotation;
    r.velocity_ = pw::FromBullet(body.getLinearVelocity());
    r.angularVelocity_ = pw::FromBullet(body.getAngularVelocity());
}

void PhysicsWorld::CollectTriggerPairs() {
    contacts_.BeginStep();
    int count = dispatcher_.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
        auto* a = static_cast<const ProxyInfo*>(m->getBody0()->getUserPointer());
        auto* b = static_cast<const ProxyInfo*>(m->getBody1()->getUserPointer());
        if (!a || !b || a->kind != ProxyInfo::Kind::Collider ||
            b->kind != ProxyInfo::Kind::Collider)
            continue;
        bool overlap = false;
        for (int k = 0; k < m->getNumContacts() && !overlap; ++k)
            overlap = m->getContactPoint(k).getDistance() <= 0.0f;
        // Trigger manifolds start empty at every step, so that no cached point outlives the
        // overlap it came from.
        m->clearManifold();
        if (overlap) contacts_.Touch(*a->collider, *b->collider);
    }
}

}  // namespace engine
