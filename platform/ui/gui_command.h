// What the immediate-mode debug GUI records for the front end to draw: rectangles in pixels
// with the origin at the top-left corner, and one command per element in drawing order.
#pragma once

#include <string>

#include <glm/glm.hpp>

namespace engine {

struct GuiRect {
    float x = 0.0f;  // left edge
    float y = 0.0f;  // top edge, growing downwards
    float width = 0.0f;
    float height = 0.0f;

    // Edges count as inside; an empty rectangle contains nothing.
    bool Contains(glm::vec2 p) const {
        return width > 0.0f && height > 0.0f && p.x >= x && p.x <= x + width && p.y >= y &&
               p.y <= y + height;
    }

    friend bool operator==(const GuiRect&, const GuiRect&) = default;
};

enum class GuiCommandKind { Label, Box, Button, Toggle };

struct GuiCommand {
    GuiCommandKind kind = GuiCommandKind::Label;
    GuiRect rect;
    std::string text;
    glm::vec4 color{1.0f};  // tint in force when the element was made
    int fontSize = 0;       // pixels; 0: the front end's default
    bool enabled = true;    // controls only: they answer the pointer
    bool hovered = false;   // controls only: the pointer is over it
    bool pressed = false;   // controls only: held down by the pointer
    bool on = false;        // toggles only: the value after this frame
};

}  // namespace engine
