// Button fades through the canvas group of the button's object.
#include "ui/fade/button_extension.h"

#include "ui/fade/canvas_group_fade.h"

namespace ui {

// Passes each call on to the canvas-group fades with the button's object, so the alpha set there
// covers the button's children as well as its own graphic; the timed forms hand back the tween.
void ButtonExtension::Appear(engine::Button& target) {
    fade_detail::AppearGroup(target.GetGameObject());
}

engine::Tween ButtonExtension::Appear(engine::Button& target, float duration) {
    return fade_detail::AppearGroup(target.GetGameObject(), duration);
}

void ButtonExtension::Disappear(engine::Button& target) {
    fade_detail::DisappearGroup(target.GetGameObject());
}

engine::Tween ButtonExtension::Disappear(engine::Button& target, float duration) {
    return fade_detail::DisappearGroup(target.GetGameObject(), duration);
}

}  // namespace ui
