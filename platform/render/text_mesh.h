// TextMesh: a text placed in the 3D scene (a label over an object), drawn by the window at its
// object's world pose, `characterSize` world units per line of text.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/scene/component.h"

namespace engine {

class TextMesh : public Component {
public:
    void Describe(FieldVisitor& fields) override;

    const std::string& GetText() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    // RGBA, each in [0, 1].
    glm::vec4 Color() const { return color_; }
    void SetColor(glm::vec4 color) { color_ = color; }
    float CharacterSize() const { return characterSize_; }
    void SetCharacterSize(float size) { characterSize_ = size; }

private:
    std::string text_;
    glm::vec4 color_{1.0f, 1.0f, 1.0f, 1.0f};
    float characterSize_ = 1.0f;
};

}  // namespace engine
