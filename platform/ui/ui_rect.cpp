// Anchor-and-offset layout of UI rectangles.
#include "platform/ui/ui_rect.h"

#include "platform/runtime/runtime.h"
#include "platform/scene/game_object.h"
#include "platform/ui/canvas_scaler.h"

namespace engine {

// Turns anchors and offsets into pixel rectangles by climbing the object tree. A UIRect asks for
// its parent's area, which comes from the nearest ancestor carrying a UIRect, worked out the same
// way, or from the whole screen once no parent is left. Nothing is cached here, so each query
// repeats the climb and sees the current values.
void UIRect::Describe(FieldVisitor& fields) {
    Component::Describe(fields);
    fields("anchorMin", anchorMin_);
    fields("anchorMax", anchorMax_);
    fields("offsetMin", offsetMin_);
    fields("offsetMax", offsetMax_);
}

PixelRect UIRect::ScreenRect() const { return ScreenRect(CurrentScreenSize()); }

PixelRect UIRect::ScreenRect(glm::vec2 screenSize) const {
    PixelRect area = ParentAreaOf(GetGameObject(), screenSize);
    glm::vec2 size = area.Size();
    const float scale = CanvasScaleFactor(screenSize);
    // For a parent 1000 pixels wide starting at x = 100, anchors 0.5 and 1 with offsets 10 and -10
    // at scale 2 give x from 620 to 1080.
    return PixelRect{area.min + anchorMin_ * size + offsetMin_ * scale,
                     area.min + anchorMax_ * size + offsetMax_ * scale};
}

PixelRect ParentAreaOf(const GameObject& object, glm::vec2 screenSize) {
    if (const GameObject* parent = object.Parent()) return LayoutRectOf(*parent, screenSize);
    return PixelRect{glm::vec2(0.0f), screenSize};
}

PixelRect LayoutRectOf(const GameObject& object, glm::vec2 screenSize) {
    if (const UIRect* rect = object.GetComponent<UIRect>()) return rect->ScreenRect(screenSize);
    return ParentAreaOf(object, screenSize);
}

glm::vec2 CurrentScreenSize() {
    if (Runtime* runtime = Runtime::TryCurrent()) {
        const Input& input = runtime->GetInput();
        return glm::vec2(static_cast<float>(input.ScreenWidth()),
                         static_cast<float>(input.ScreenHeight()));
    }
    RuntimeOptions defaults;
    return glm::vec2(static_cast<float>(defaults.screenWidth),
                     static_cast<float>(defaults.screenHeight));
}

}  // namespace engine
