// Light: a directional light shining along its object's forward axis (+z), with a colour and
// an intensity. The window lights the scene with RenderRegistry::MainLight().
#pragma once

#include <glm/glm.hpp>

#include "platform/render/slot_list.h"
#include "platform/scene/component.h"

namespace engine {

class Light : public Component {
public:
    Light() = default;
    ~Light() override;

    void Describe(FieldVisitor& fields) override;
    void OnEnable() override;
    void OnDisable() override;

    // RGB, each in [0, 1].
    glm::vec3 Color() const { return color_; }
    void SetColor(glm::vec3 color) { color_ = color; }
    float Intensity() const { return intensity_; }
    void SetIntensity(float intensity) { intensity_ = intensity; }
    // The world direction the light travels in (unit length).
    glm::vec3 Direction() const;

private:
    glm::vec3 color_{1.0f, 0.96f, 0.9f};
    float intensity_ = 1.0f;
    RegistrySlot slot_;
};

}  // namespace engine
