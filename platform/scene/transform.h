// Position, rotation and scale of a scene object, local to its parent, with world-space views.
//
// The world values (rotation and scale, the local-to-world matrix and the world position, and
// the world-to-local matrix and rotation) are cached. Every change of a local value, and every
// change of parent, stamps the transform with a new value of the change clock, which only counts
// up. A cached world value remembers the newest stamp on the chain up to the root that it was
// computed from: a read compares the stamps up the chain (no maths) and recomputes, from the
// parent's cached values down, only what is older than a stamp on the way. So a write touches
// nothing but its own transform (neither the parents nor the objects below), and a read after
// no change costs a comparison per level. Each cached value is computed by the same formula, in
// the same order, as composing it afresh from the local values, so the results are the same to
// the bit.
//
// Like the rest of the scene, transforms are used from one thread (the engine's main thread).
#pragma once

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& Owner() const { return owner_; }
    Transform* Parent() const;

    const glm::vec3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p) {
        localPosition_ = p;
        Stamp();
    }
    const glm::quat& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& r) {
        localRotation_ = glm::normalize(r);
        Stamp();
    }
    const glm::vec3& LocalScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s) {
        localScale_ = s;
        Stamp();
    }

    // Euler angles in degrees (x pitch, y yaw, z roll), applied z, then x, then y.
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& world);
    // SetPosition then SetRotation, in one go (the same results).
    void SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    glm::vec3 LossyScale() const;

    glm::vec3 Forward() const;  // +z
    glm::vec3 Right() const;    // +x
    glm::vec3 Up() const;       // +y

    glm::mat4 LocalMatrix() const;
    glm::mat4 LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;

    // A number that stays the same for as long as the world pose (position, rotation, scale)
    // stays the same, and grows when it may have changed: a reader that keeps it can tell at
    // its next look whether anything on the way up to the root was written or reparented
    // since, without composing the pose. (The newest stamp on the chain.)
    std::uint64_t WorldVersion() const;

    static glm::quat Euler(const glm::vec3& degrees);

private:
    friend class GameObject;

    // A new value of the change clock for this transform: its local values or its parent
    // changed.
    void Stamp();
    // Bring the cached values up to date (parents first); each returns the newest stamp on
    // the chain.
    std::uint64_t UpdateRotation() const;
    std::uint64_t UpdateMatrix() const;
    std::uint64_t UpdateInverse() const;
    const Transform* ParentTransform() const;

    // The stamp of a cached value that was never computed.
    static constexpr std::uint64_t kNever = ~std::uint64_t{0};

    GameObject& owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    std::uint64_t stamp_ = 0;
    mutable std::uint64_t rotationStamp_ = kNever;  // of worldRotation_ and lossyScale_
    mutable std::uint64_t matrixStamp_ = kNever;    // of localToWorld_ and worldPosition_
    mutable std::uint64_t inverseStamp_ = kNever;   // of worldToLocal_ and inverseRotation_
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 lossyScale_{1.0f};
    mutable glm::vec3 worldPosition_{0.0f};
    mutable glm::mat4 localToWorld_{1.0f};
    // Read only by the children's world writes and by inverse transforms; kept last.
    mutable glm::quat inverseRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::mat4 worldToLocal_{1.0f};
};

}  // namespace engine
