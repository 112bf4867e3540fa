// Camera: a perspective view from its object's world pose. The camera looks along its
// object's forward axis (+z), with the object's +x to the right of the picture and +y up.
//
// Matrices follow OpenGL conventions: the view matrix maps the camera's +z forward to eye -z
// (keeping +x right and +y up), and the projection maps the view frustum to clip space with
// depth from -1 (near) to 1 (far). Because forward becomes -z, the view matrix mirrors: a
// triangle wound counter-clockwise around its outward normal (as the primitive meshes are)
// appears clockwise on the screen when seen from outside, so the window draws with clockwise
// front faces (kFrontFacesClockwiseOnScreen).
//
// Camera::Main() is the enabled camera on an active object tagged "MainCamera"; the camera
// brain places it at the pose of the live virtual camera every frame.
#pragma once

#include <glm/glm.hpp>

#include "platform/render/slot_list.h"
#include "platform/scene/component.h"

namespace engine {

class Camera : public Component {
public:
    static constexpr const char* kMainCameraTag = "MainCamera";
    static constexpr bool kFrontFacesClockwiseOnScreen = true;

    Camera() = default;
    ~Camera() override;

    // The listed camera tagged "MainCamera" created first, or nullptr.
    static Camera* Main();

    void Describe(FieldVisitor& fields) override;
    void OnEnable() override;
    void OnDisable() override;

    // Vertical field of view in degrees.
    float FieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
    float NearClipPlane() const { return near_; }
    void SetNearClipPlane(float distance) { near_ = distance; }
    float FarClipPlane() const { return far_; }
    void SetFarClipPlane(float distance) { far_ = distance; }
    // The colour the picture is cleared to, RGBA in [0, 1].
    glm::vec4 BackgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(glm::vec4 color) { backgroundColor_ = color; }
    // Drawing order among cameras: lower depth draws first.
    float Depth() const { return depth_; }

    // World to eye space, from the object's world position and rotation (scale is ignored).
    glm::mat4 ViewMatrix() const;
    // Eye to clip space for a picture of the given width / height. Unusable settings are
    // replaced for the matrix only: the field of view is kept within (0, 180) degrees, the
    // near plane above 0, the far plane beyond the near one; a non-positive aspect reads as 1.
    glm::mat4 ProjectionMatrix(float aspect) const;
    glm::mat4 ViewProjectionMatrix(float aspect) const {
        return ProjectionMatrix(aspect) * ViewMatrix();
    }

    // Where a world point lands on a screen of the given size: x and y in pixels from the
    // bottom-left corner, z the distance in front of the camera along its forward axis in
    // world units (negative behind the camera, where x and y mean nothing).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world, glm::vec2 screenSize) const;
    // The same on the runtime's screen (the input's screen size).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;

private:
    float fieldOfView_ = 60.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    glm::vec4 backgroundColor_{0.19f, 0.30f, 0.47f, 1.0f};
    float depth_ = 0.0f;
    RegistrySlot slot_;
};

}  // namespace engine
