// Image fades through the alpha of the image's colour.
#include "ui/fade/image_extension.h"

#include "platform/tween/tweens.h"

namespace ui {

// Activates the image's object, then writes the alpha directly or returns a tween that moves it.
void ImageExtension::Appear(engine::Image& target) {
    target.GetGameObject().SetActive(true);
    target.SetAlpha(1.0f);
}

engine::Tween ImageExtension::Appear(engine::Image& target, float duration) {
    target.GetGameObject().SetActive(true);
    // No start value is forced, so an Appear that interrupts a fade-out at alpha 0.4 continues
    // from 0.4 to 1.
    return engine::Tweens().Fade(target, 1.0f, duration);
}

void ImageExtension::Disappear(engine::Image& target) {
    target.GetGameObject().SetActive(true);
    target.SetAlpha(0.0f);
}

engine::Tween ImageExtension::Disappear(engine::Image& target, float duration) {
    target.GetGameObject().SetActive(true);
    return engine::Tweens().Fade(target, 0.0f, duration);
}

}  // namespace ui
