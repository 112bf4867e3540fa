// Transform maths on GLM.
#include "platform/scene/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/game_object.h"

namespace engine {

// Stores local values only and works out world values on each call by recursing through the
// owner's parents, so nothing is cached and the cost grows with depth. World setters convert their
// argument into the parent's space before storing it. Points go through the full matrices, while
// directions use the combined rotation alone.
Transform* Transform::Parent() const {
    GameObject* parent = owner_.Parent();
    return parent ? &parent->GetTransform() : nullptr;
}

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
    // For the y * x * z order, column 2, row 1 of the matrix holds minus the sine of the pitch.
    float sx = -m[2][1];
    // Rounding can push the value just past 1, where asin would return NaN.
    sx = glm::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // At a pitch near 90 degrees, yaw and roll turn about the same axis, so roll is set to 0
        // and yaw takes the combined turn: pitch 90, yaw 30, roll 10 reads back as 90, 20, 0.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
    // Brings negative angles into the 0 to 360 range: -30 becomes 330.
    for (int i = 0; i < 3; ++i)
        if (deg[i] < 0.0f) deg[i] += 360.0f;
    return deg;
}
}  // namespace

glm::vec3 Transform::LocalEulerAngles() const { return ToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { localRotation_ = Euler(degrees); }

glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
    m = m * glm::mat4_cast(localRotation_);
    // Scale is multiplied in last, so it acts on a point first, then rotation, then translation.
    return glm::scale(m, localScale_);
}

glm::mat4 Transform::LocalToWorldMatrix() const {
    Transform* parent = Parent();
    return parent ? parent->LocalToWorldMatrix() * LocalMatrix() : LocalMatrix();
}

glm::mat4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

glm::vec3 Transform::Position() const {
    Transform* parent = Parent();
    return parent ? parent->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const glm::vec3& world) {
    Transform* parent = Parent();
    localPosition_ = parent ? parent->InverseTransformPoint(world) : world;
}

glm::quat Transform::Rotation() const {
    Transform* parent = Parent();
    return parent ? parent->Rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const glm::quat& world) {
    Transform* parent = Parent();
    // World rotation is parent * local, so the parent's inverse goes on the left.
    localRotation_ = glm::normalize(parent ? glm::inverse(parent->Rotation()) * world : world);
}

glm::vec3 Transform::EulerAngles() const { return ToEuler(Rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(Euler(degrees)); }

glm::vec3 Transform::LossyScale() const {
    Transform* parent = Parent();
    // Multiplies per axis and ignores rotations, so the skew of a rotated child under an unevenly
    // scaled parent shows only in the matrix.
    return parent ? parent->LossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::Right() const { return Rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::Up() const { return Rotation() * glm::vec3(0, 1, 0); }

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return Rotation() * local; }

}  // namespace engine
