// Canvas-group fades of an object.
#include "ui/fade/canvas_group_fade.h"

#include "platform/tween/tweens.h"

namespace ui::fade_detail {

// Drives an object's visibility through one canvas group, which each operation fetches or adds
// after activating the object.
engine::CanvasGroup& CanvasGroupOf(engine::GameObject& object) {
    if (engine::CanvasGroup* group = object.GetComponent<engine::CanvasGroup>()) return *group;
    return object.AddComponent<engine::CanvasGroup>();
}

void AppearGroup(engine::GameObject& object) {
    object.SetActive(true);
    CanvasGroupOf(object).SetAlpha(1.0f);
}

engine::Tween AppearGroup(engine::GameObject& object, float duration) {
    object.SetActive(true);
    engine::CanvasGroup& group = CanvasGroupOf(object);
    // Makes the object transparent at once, without relying on when the tween applies its start
    // value.
    group.SetAlpha(0.0f);
    return engine::Tweens().Fade(group, 1.0f, duration).From(0.0f);
}

void DisappearGroup(engine::GameObject& object) {
    object.SetActive(true);
    CanvasGroupOf(object).SetAlpha(0.0f);
}

engine::Tween DisappearGroup(engine::GameObject& object, float duration) {
    object.SetActive(true);
    // Starts from the present alpha, so a half-faded object does not jump; a newly added group
    // starts opaque.
    return engine::Tweens().Fade(CanvasGroupOf(object), 0.0f, duration);
}

}  // namespace ui::fade_detail
