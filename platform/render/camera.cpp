// Camera settings, matrices and listing.
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/render_registry.h"
#include "platform/runtime/runtime.h"

namespace engine {

// Lists the camera in a render registry while it is enabled, and turns its pose and lens settings
// into view and projection matrices. WorldToScreenPoint takes a point through both and then to
// pixels. Settings are stored as given and corrected only while a projection is built.
Camera::~Camera() { Unlist(*this, slot_); }

Camera* Camera::Main() {
    RenderRegistry* registry = RenderRegistry::Current();
    return registry ? registry->MainCamera() : nullptr;
}

void Camera::Describe(FieldVisitor& fields) {
    fields("fieldOfView", fieldOfView_);
    fields("nearClipPlane", near_);
    fields("farClipPlane", far_);
    fields("backgroundColor", backgroundColor_);
    fields("depth", depth_);
}

void Camera::OnEnable() { ListInCurrentRegistry(*this, slot_); }

void Camera::OnDisable() { Unlist(*this, slot_); }

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    // The inverse of the object's pose: move by minus the position first, then turn by the
    // conjugate, which is the inverse of a unit quaternion.
    glm::mat4 worldToCamera = glm::mat4_cast(glm::conjugate(t.Rotation())) *
                              glm::translate(glm::mat4(1.0f), -t.Position());
    // Camera axes (right, up, forward) to eye axes (right, up, backward).
    glm::mat4 forwardToMinusZ = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
    return forwardToMinusZ * worldToCamera;
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    // Finiteness is tested first because clamp would let NaN through: 200 becomes 179, NaN becomes
    // 60.
    float fov = std::isfinite(fieldOfView_) ? std::clamp(fieldOfView_, 0.01f, 179.0f) : 60.0f;
    float nearPlane = std::isfinite(near_) && near_ > 1e-4f ? near_ : 1e-4f;
    // Keeps far clearly beyond near, since the projection divides by their difference; near 0.3
    // with far 0.3 gives a far plane of 300.
    float farPlane = std::isfinite(far_) && far_ > nearPlane * 1.001f ? far_ : nearPlane * 1000.0f;
    // Written as a negation so that NaN is caught too.
    if (!(aspect > 0.0f) || !std::isfinite(aspect)) aspect = 1.0f;
    return glm::perspective(glm::radians(fov), aspect, nearPlane, farPlane);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world, glm::vec2 screenSize) const {
    float aspect = screenSize.y > 0.0f ? screenSize.x / screenSize.y : 1.0f;
    glm::vec4 eye = ViewMatrix() * glm::vec4(world, 1.0f);
    glm::vec4 clip = ProjectionMatrix(aspect) * eye;
    // w is zero for a point level with the camera, so a tiny value stands in to avoid dividing by
    // zero.
    float w = clip.w != 0.0f ? clip.w : 1e-6f;
    glm::vec2 ndc(clip.x / w, clip.y / w);
    // Maps -1..1 to 0..size: x = 0 on a 1080 pixel wide screen lands at 540.
    return {(ndc.x * 0.5f + 0.5f) * screenSize.x, (ndc.y * 0.5f + 0.5f) * screenSize.y, -eye.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    // Used only when there is no current runtime to ask.
    glm::vec2 size(1080.0f, 1920.0f);
    if (Runtime* runtime = Runtime::TryCurrent())
        size = {static_cast<float>(runtime->GetInput().ScreenWidth()),
                static_cast<float>(runtime->GetInput().ScreenHeight())};
    return WorldToScreenPoint(world, size);
}

}  // namespace engine
