// Text fades through the alpha of the text's colour.
#include "ui/fade/text_extension.h"

#include "platform/tween/tweens.h"

namespace ui {

// Activates the text's object, then sets the colour's alpha directly or returns a tween towards
// the target value.
void TextExtension::Appear(engine::Text& target) {
    target.GetGameObject().SetActive(true);
    target.SetAlpha(1.0f);
}

engine::Tween TextExtension::Appear(engine::Text& target, float duration) {
    target.GetGameObject().SetActive(true);
    // Hides the text immediately, so text that was already opaque does not show at full strength
    // before the fade.
    target.SetAlpha(0.0f);
    return engine::Tweens().Fade(target, 1.0f, duration).From(0.0f);
}

void TextExtension::Disappear(engine::Text& target) {
    target.GetGameObject().SetActive(true);
    target.SetAlpha(0.0f);
}

engine::Tween TextExtension::Disappear(engine::Text& target, float duration) {
    target.GetGameObject().SetActive(true);
    return engine::Tweens().Fade(target, 0.0f, duration);
}

}  // namespace ui
