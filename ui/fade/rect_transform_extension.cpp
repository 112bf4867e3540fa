// UI rect fades through the canvas group of the rect's object.
#include "ui/fade/rect_transform_extension.h"

#include "ui/fade/canvas_group_fade.h"

namespace ui {

// Resolves the rect to its object and leaves the work to the shared canvas-group fades, so
// elements nested under the rect fade with it; the timed forms return the tween for the caller to
// follow.
void RectTransformExtension::Appear(engine::UIRect& target) {
    fade_detail::AppearGroup(target.GetGameObject());
}

engine::Tween RectTransformExtension::Appear(engine::UIRect& target, float duration) {
    return fade_detail::AppearGroup(target.GetGameObject(), duration);
}

void RectTransformExtension::Disappear(engine::UIRect& target) {
    fade_detail::DisappearGroup(target.GetGameObject());
}

engine::Tween RectTransformExtension::Disappear(engine::UIRect& target, float duration) {
    return fade_detail::DisappearGroup(target.GetGameObject(), duration);
}

}  // namespace ui
