// Letterbox arithmetic.
#include "platform/window/letterbox.h"

#include <algorithm>
#include <cmath>

namespace engine {

Letterbox FitLetterbox(glm::vec2 windowSize, glm::vec2 contentSize) {
    Letterbox box;
    // Written as a negated test so that a NaN size, which fails every comparison, also ends here.
    // Scale 0 marks the empty box that WindowToContent and PlanPresent test for.
    if (!(windowSize.x > 0.0f && windowSize.y > 0.0f && contentSize.x > 0.0f &&
          contentSize.y > 0.0f)) {
        box.scale = 0.0f;
        return box;
    }
    // The smaller ratio lets both sides fit: a 1920 x 1080 window with 1080 x 1920 content gives
    // 0.5625, size 607.5 x 1080, origin (656.25, 0).
    box.scale = std::min(windowSize.x / contentSize.x, windowSize.y / contentSize.y);
    box.size = contentSize * box.scale;
    box.origin = (windowSize - box.size) * 0.5f;
    return box;
}

ContentPoint WindowToContent(glm::vec2 windowPoint, const Letterbox& box, glm::vec2 contentSize) {
    ContentPoint out;
    if (!(box.scale > 0.0f)) return out;
    glm::vec2 local = (windowPoint - box.origin) / box.scale;
    // Decided before the clamp, after which a point on a bar would pass too.
    out.inside =
        local.x >= 0.0f && local.y >= 0.0f && local.x <= contentSize.x && local.y <= contentSize.y;
    local = glm::clamp(local, glm::vec2(0.0f), contentSize);
    out.position = glm::vec2(local.x, contentSize.y - local.y);
    return out;
}

glm::ivec2 InitialWindowSize(glm::ivec2 usableArea, glm::ivec2 contentSize) {
    if (contentSize.x <= 0 || contentSize.y <= 0) return {1, 1};
    // Leave room for the window's frame and the desktop's panels.
    constexpr float kMargin = 0.92f;
    float scale = 1.0f;
    // Without a usable area the scale stays 1, the content's own size.
    if (usableArea.x > 0 && usableArea.y > 0)
        scale = std::min({1.0f, kMargin * static_cast<float>(usableArea.x) / contentSize.x,
                          kMargin * static_cast<float>(usableArea.y) / contentSize.y});
    return {std::max(1, static_cast<int>(std::lround(contentSize.x * scale))),
            std::max(1, static_cast<int>(std::lround(contentSize.y * scale)))};
}

PresentPlan PlanPresent(glm::ivec2 drawableSize, glm::ivec2 contentSize) {
    PresentPlan plan;
    const Letterbox box = FitLetterbox(glm::vec2(drawableSize), glm::vec2(contentSize));
    // Set ahead of the early return, so an empty plan still reports bars.
    plan.bars = true;
    if (!(box.scale > 0.0f)) return plan;
    // The letterbox counts rows from the top; GL from the bottom.
    const int x0 = static_cast<int>(std::lround(box.origin.x));
    // Edges are rounded, not the width: 656.25 and 1263.75 become 656 and 1264, 608 pixels wide.
    const int x1 = static_cast<int>(std::lround(box.origin.x + box.size.x));
    const int top = static_cast<int>(std::lround(box.origin.y));
    const int bottom = static_cast<int>(std::lround(box.origin.y + box.size.y));
    // The flip makes the letterbox's bottom edge the lower bound; clamping keeps rounded edges
    // inside the drawable.
    plan.min = {std::max(0, x0), std::max(0, drawableSize.y - bottom)};
    plan.max = {std::min(drawableSize.x, x1), std::min(drawableSize.y, drawableSize.y - top)};
    plan.scaled = plan.max - plan.min != contentSize;
    plan.bars = plan.min != glm::ivec2(0) || plan.max != drawableSize;
    return plan;
}

}  // namespace engine
