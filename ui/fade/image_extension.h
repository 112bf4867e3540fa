// ImageExtension: shows or hides a UI image by the alpha of its colour (red, green and blue
// stay as they are), at once or with a fade. Unlike the other fade helpers, the fading Appear
// starts from the image's current alpha: an opaque image shows no fade. Every operation
// activates the image's object and none deactivates it.
#pragma once

#include "platform/tween/tween.h"
#include "platform/ui/image.h"

namespace ui {

class ImageExtension {
public:
    ImageExtension() = delete;

    // Alpha 1 at once.
    static void Appear(engine::Image& target);
    // A fade from the current alpha to 1 over `duration` seconds.
    static engine::Tween Appear(engine::Image& target, float duration);
    // Alpha 0 at once.
    static void Disappear(engine::Image& target);
    // A fade from the current alpha to 0 over `duration` seconds.
    static engine::Tween Disappear(engine::Image& target, float duration);
};

}  // namespace ui
