// UIRect: where a UI element sits on the screen. Anchors are fractions of the parent area (the
// nearest ancestor's UIRect, or the whole screen at the top), offsets are UI units added to the
// anchored corners: pixels of the reference screen, times the canvas scale factor of the
// screen in use (see canvas_scaler.h). The defaults stretch over the whole parent area.
#pragma once

#include <glm/glm.hpp>

#include "platform/scene/component.h"
#include "platform/ui/pixel_rect.h"

namespace engine {

class UIRect : public Component {
public:
    void Describe(FieldVisitor& fields) override;

    glm::vec2 AnchorMin() const { return anchorMin_; }
    glm::vec2 AnchorMax() const { return anchorMax_; }
    glm::vec2 OffsetMin() const { return offsetMin_; }
    glm::vec2 OffsetMax() const { return offsetMax_; }
    void SetAnchors(glm::vec2 min, glm::vec2 max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    void SetOffsets(glm::vec2 min, glm::vec2 max) {
        offsetMin_ = min;
        offsetMax_ = max;
    }

    // The rectangle in screen pixels (origin bottom-left) on the live runtime's screen.
    PixelRect ScreenRect() const;
    // The same on a screen of the given size.
    PixelRect ScreenRect(glm::vec2 screenSize) const;

private:
    glm::vec2 anchorMin_{0.0f, 0.0f};
    glm::vec2 anchorMax_{1.0f, 1.0f};
    glm::vec2 offsetMin_{0.0f, 0.0f};
    glm::vec2 offsetMax_{0.0f, 0.0f};
};

// The rectangle an object occupies: that of its own UIRect; without one, that of its nearest
// ancestor with one; with none at all, the whole screen.
PixelRect LayoutRectOf(const GameObject& object, glm::vec2 screenSize);

// The area that an object's UIRect anchors against: the layout rectangle of its parent, or the
// whole screen for a root.
PixelRect ParentAreaOf(const GameObject& object, glm::vec2 screenSize);

// The live runtime's screen size in pixels; the default portrait size when none is running.
glm::vec2 CurrentScreenSize();

}  // namespace engine
