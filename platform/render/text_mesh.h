// TextMesh: a text placed in the 3D scene (a label over an object), drawn by the window at its
// object's world pose, `characterSize` world units per line of text. While enabled on an
// active object it is listed in the runtime's render registry.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/render/slot_list.h"
#include "platform/scene/component.h"

namespace engine {

class TextMesh : public Component {
public:
    TextMesh() = default;
    ~TextMesh() override;

    void Describe(FieldVisitor& fields) override;
    void OnEnable() override;
    void OnDisable() override;

    const std::string& GetText() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    // RGBA, each in [0, 1].
    glm::vec4 Color() const { return color_; }
    void SetColor(glm::vec4 color) { color_ = color; }
    float CharacterSize() const { return characterSize_; }
    void SetCharacterSize(float size) { characterSize_ = size; }

    bool IsListed() const { return slot_.Listed(); }
    glm::mat4 WorldMatrix() const;

private:
    std::string text_;
    glm::vec4 color_{1.0f, 1.0f, 1.0f, 1.0f};
    float characterSize_ = 1.0f;
    RegistrySlot slot_;
};

}  // namespace engine
