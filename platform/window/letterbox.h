// Letterboxing: how the fixed-size content picture (1080 x 1920 by default) sits in a window of
// any size. The content keeps its aspect ratio, scaled as large as fits and centred, with bars
// on the two sides that are left over. Pure arithmetic, no window library.
#pragma once

#include <glm/glm.hpp>

namespace engine {

struct Letterbox {
    // The content's rectangle inside the window, in window units with the origin at the
    // top-left corner (as window systems report the mouse).
    glm::vec2 origin{0.0f};
    glm::vec2 size{0.0f};
    // Window units per content pixel.
    float scale = 1.0f;
};

// The content rectangle for a window of `windowSize` showing content of `contentSize`. A
// window or content with no area gives an empty rectangle at the window's corner.
Letterbox FitLetterbox(glm::vec2 windowSize, glm::vec2 contentSize);

struct ContentPoint {
    // Content pixels with the origin at the bottom-left corner (the engine's input space),
    // clamped to the content.
    glm::vec2 position{0.0f};
    // The window point lies on the content, not on a bar (edges count as inside).
    bool inside = false;
};

// Maps a window point (origin top-left, y down) to the content's pixels.
ContentPoint WindowToContent(glm::vec2 windowPoint, const Letterbox& box, glm::vec2 contentSize);

// The window size to open with: the content scaled down (never up) to fit `usableArea` (the
// desktop area free for windows) with a margin, keeping the aspect ratio; at least 1 x 1.
glm::ivec2 InitialWindowSize(glm::ivec2 usableArea, glm::ivec2 contentSize);

// How the window shows the content picture in a drawable of `drawableSize` pixels: the
// content's rectangle in the drawable, [min, max) in pixels counted from the bottom-left corner
// as OpenGL counts them (rounded from the letterbox), whether showing it needs a filtered
// scaling pass (the rectangle's size differs from the content's; otherwise it is a plain copy
// of pixels), and whether bars are left around it to clear. No area: an empty rectangle.
struct PresentPlan {
    glm::ivec2 min{0};
    glm::ivec2 max{0};
    bool scaled = false;
    bool bars = false;

    bool Empty() const { return max.x <= min.x || max.y <= min.y; }
};

PresentPlan PlanPresent(glm::ivec2 drawableSize, glm::ivec2 contentSize);

}  // namespace engine
