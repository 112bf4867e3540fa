// Position, rotation and scale of a scene object, local to its parent, with world-space views.
//
// The world values (rotation and scale, the local-to-world matrix and the world position, and
// the world-to-local matrix) are cached. A write to a local value, or a change of parent,
// marks the object and everything under it as out of date, stopping at objects already marked
// (everything under a marked object is marked too); reading a world value recomputes only
// what is out of date, from the parent's cached values down. So a write never walks up the
// parents, and a read after no change costs a load. Each cached value is computed by the same
// formula, in the same order, as composing it afresh from the local values up the chain, so
// the results are the same to the bit.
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
        MarkChanged();
    }
    const glm::quat& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& r) {
        localRotation_ = glm::normalize(r);
        MarkChanged();
    }
    const glm::vec3& LocalScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s) {
        localScale_ = s;
        MarkChanged();
    }

    // Euler angles in degrees (x pitch, y yaw, z roll), applied z, then x, then y.
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& world);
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
    // stays the same: a reader that keeps it can tell at its next look whether anything on
    // the way up to the root was written or reparented since, without composing the pose.
    // Reading it brings the cached world values up to date.
    std::uint32_t WorldVersion() const;

    static glm::quat Euler(const glm::vec3& degrees);

private:
    friend class GameObject;

    // What is out of date; set together by a change, cleared one by one by the reads.
    enum Stale : std::uint8_t {
        kStaleRotation = 1,  // world rotation and lossy scale
        kStaleMatrix = 2,    // local-to-world matrix and world position
        kStaleInverse = 4,   // world-to-local matrix
        kStaleAll = 7,
    };

    // Marks this transform and everything under it out of date.
    void MarkChanged() {
        if (stale_ != kStaleAll) MarkSubtree(owner_);
    }
    static void MarkSubtree(GameObject& object);
    void UpdateRotation() const;
    void UpdateMatrix() const;
    void UpdateInverse() const;
    const Transform* ParentTransform() const;

    GameObject& owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    mutable std::uint8_t stale_ = kStaleAll;
    mutable std::uint32_t version_ = 0;
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 lossyScale_{1.0f};
    mutable glm::vec3 worldPosition_{0.0f};
    mutable glm::mat4 localToWorld_{1.0f};
    // Read only by the children's world writes and by inverse transforms; kept last.
    mutable glm::mat4 worldToLocal_{1.0f};
};

}  // namespace engine
