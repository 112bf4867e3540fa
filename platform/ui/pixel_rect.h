// A screen rectangle in pixels with the origin at the bottom-left corner (the same space as
// engine::Input), as produced by UI layout and used by hit testing and drawing.
#pragma once

#include <glm/glm.hpp>

namespace engine {

struct PixelRect {
    glm::vec2 min{0.0f};  // bottom-left corner
    glm::vec2 max{0.0f};  // top-right corner

    float Width() const { return max.x - min.x; }
    float Height() const { return max.y - min.y; }
    glm::vec2 Size() const { return max - min; }
    glm::vec2 Center() const { return (min + max) * 0.5f; }
    bool IsEmpty() const { return Width() <= 0.0f || Height() <= 0.0f; }

    // Edges count as inside; an empty (or inverted) rectangle contains nothing.
    bool Contains(glm::vec2 p) const {
        return !IsEmpty() && p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }

    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

}  // namespace engine
