// Transform maths on GLM, and the cache of the world values.
#include "platform/scene/transform.h"

#include <algorithm>
#include <atomic>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/game_object.h"

namespace engine {

// Turns local poses into world poses and back, with the world side cached. A setter changes its
// own local values, after undoing the parent's pose if it was given world values, and then takes
// the next value of a clock that all transforms share. A world getter first calls an update
// method, which climbs to the root and recomputes each level whose newest stamp differs from the
// one kept with its cached value. Code that writes a local value must therefore end in Stamp(), or
// readers keep the old pose.
Transform* Transform::Parent() const {
    GameObject* parent = owner_.Parent();
    return parent ? &parent->GetTransform() : nullptr;
}

// The rightmost factor acts first: roll, then pitch, then yaw. ToEuler() relies on this order, so
// the two must change together.
glm::quat Transform::Euler(const glm::vec3& degrees) {
    glm::vec3 r = glm::radians(degrees);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

namespace {
glm::vec3 ToEuler(const glm::quat& q) {
    // Inverse of Euler(): yaw (y), pitch (x), roll (z) for the y * x * z order.
    glm::mat3 m = glm::mat3_cast(q);
    // GLM indexes by column, then row. For the y * x * z order, this element is minus the sine of
    // the pitch.
    float sx = -m[2][1];
    // Rounding can push the sine just past 1, and asin would then return NaN.
    sx = glm::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // From about 89.7 degrees of pitch, yaw and roll turn about nearly the same axis and cannot be
    // told apart. The other branch gives the whole turn to yaw: pitch 90, yaw 30, roll 10 reads
    // back as 90, 20, 0.
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
    // Negative angles move up a full turn, so -30 reads as 330.
    for (int i = 0; i < 3; ++i)
        if (deg[i] < 0.0f) deg[i] += 360.0f;
    return deg;
}
}  // namespace

glm::vec3 Transform::LocalEulerAngles() const { return ToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    localRotation_ = Euler(degrees);
    Stamp();
}

// --- the cache -----------------------------------------------------------------------------

namespace {
// The change clock. Only the scene's thread moves it; the relaxed load and store keep a stray
// use from another thread defined without making every write a locked instruction.
std::atomic<std::uint64_t> changeClock{0};
}  // namespace

// As the clock is shared, a new stamp is larger than every earlier one in any transform, so one
// write is enough to change the maximum of each chain through this transform.
void Transform::Stamp() {
    const std::uint64_t next = changeClock.load(std::memory_order_relaxed) + 1;
    changeClock.store(next, std::memory_order_relaxed);
    stamp_ = next;
}

const Transform* Transform::ParentTransform() const {
    const GameObject* parent = owner_.Parent();
    return parent ? &parent->transform_ : nullptr;
}

std::uint64_t Transform::UpdateRotation() const {
    const Transform* parent = ParentTransform();
    std::uint64_t newest = stamp_;
    // The parent is refreshed before its cached values are used below. With the parent stamped 5
    // and this transform 3, newest is 5, and a cache kept at 3 is recomputed.
    if (parent) newest = std::max(newest, parent->UpdateRotation());
    if (newest == rotationStamp_) return newest;
    if (parent) {
        worldRotation_ = parent->worldRotation_ * localRotation_;
        // Scales multiply per axis, so the skew that a rotated, unevenly scaled parent causes
        // appears in the matrix but not here.
        lossyScale_ = parent->lossyScale_ * localScale_;
    } else {
        worldRotation_ = localRotation_;
        lossyScale_ = localScale_;
    }
    rotationStamp_ = newest;
    return newest;
}

std::uint64_t Transform::UpdateMatrix() const {
    const Transform* parent = ParentTransform();
    std::uint64_t newest = stamp_;
    if (parent) newest = std::max(newest, parent->UpdateMatrix());
    if (newest == matrixStamp_) return newest;
    if (parent) {
        localToWorld_ = parent->localToWorld_ * LocalMatrix();
        worldPosition_ = glm::vec3(parent->localToWorld_ * glm::vec4(localPosition_, 1.0f));
    } else {
        localToWorld_ = LocalMatrix();
        worldPosition_ = localPosition_;
    }
    matrixStamp_ = newest;
    return newest;
}

std::uint64_t Transform::UpdateInverse() const {
    // Both stamps are the newest on the same chain, so they agree once both are up to date.
    const std::uint64_t newest = UpdateMatrix();
    UpdateRotation();
    if (newest == inverseStamp_) return newest;
    // Ancestors get their matrices refreshed but not their inverses, as this one is taken from the
    // finished world matrix.
    worldToLocal_ = glm::inverse(localToWorld_);
    inverseRotation_ = glm::inverse(worldRotation_);
    inverseStamp_ = newest;
    return newest;
}

std::uint64_t Transform::WorldVersion() const {
    std::uint64_t newest = stamp_;
    for (const GameObject* o = owner_.Parent(); o; o = o->Parent())
        newest = std::max(newest, o->transform_.stamp_);
    return newest;
}

// --- world values --------------------------------------------------------------------------

glm::mat4 Transform::LocalMatrix() const {
    // Scale acts first, then rotation, then translation. With scale 2, yaw 90 and position (1, 0,
    // 0), the point (0, 0, 1) becomes (0, 0, 2), (2, 0, 0) and finally (3, 0, 0).
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
    m = m * glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

glm::mat4 Transform::LocalToWorldMatrix() const {
    UpdateMatrix();
    return localToWorld_;
}

glm::mat4 Transform::WorldToLocalMatrix() const {
    UpdateInverse();
    return worldToLocal_;
}

glm::vec3 Transform::Position() const {
    UpdateMatrix();
    return worldPosition_;
}

void Transform::SetPosition(const glm::vec3& world) {
    if (const Transform* parent = ParentTransform()) {
        // The parent's scale is undone too: under a parent at x = 10 with scale 2, world x = 14 is
        // stored as local x = 2.
        parent->UpdateInverse();
        localPosition_ = glm::vec3(parent->worldToLocal_ * glm::vec4(world, 1.0f));
    } else {
        localPosition_ = world;
    }
    Stamp();
}

glm::quat Transform::Rotation() const {
    UpdateRotation();
    return worldRotation_;
}

void Transform::SetRotation(const glm::quat& world) {
    const Transform* parent = ParentTransform();
    if (parent) parent->UpdateInverse();
    // Under a parent with yaw 90, a world yaw of 120 is stored as a local yaw of 30.
    localRotation_ = glm::normalize(parent ? parent->inverseRotation_ * world : world);
    Stamp();
}

void Transform::SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation) {
    // Both results depend on the parent's pose alone, so one inverse and one stamp serve the two
    // writes.
    if (const Transform* parent = ParentTransform()) {
        parent->UpdateInverse();
        localPosition_ = glm::vec3(parent->worldToLocal_ * glm::vec4(position, 1.0f));
        localRotation_ = glm::normalize(parent->inverseRotation_ * rotation);
    } else {
        localPosition_ = position;
        localRotation_ = glm::normalize(rotation);
    }
    Stamp();
}

glm::vec3 Transform::EulerAngles() const { return ToEuler(Rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(Euler(degrees)); }

glm::vec3 Transform::LossyScale() const {
    UpdateRotation();
    return lossyScale_;
}

glm::vec3 Transform::Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::Right() const { return Rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::Up() const { return Rotation() * glm::vec3(0, 1, 0); }

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    UpdateMatrix();
    return glm::vec3(localToWorld_ * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    UpdateInverse();
    return glm::vec3(worldToLocal_ * glm::vec4(world, 1.0f));
}

// Applies rotation without scale or position, so the length is kept, unlike in TransformPoint().
glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return Rotation() * local; }

}  // namespace engine
