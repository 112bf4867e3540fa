// RectTransformExtension: shows or hides a UI element by the alpha of the canvas group on the
// object of its UI rect (added when missing), at once or with a fade. Every operation
// activates the object and none deactivates it.
#pragma once

#include "platform/tween/tween.h"
#include "platform/ui/ui_rect.h"

namespace ui {

class RectTransformExtension {
public:
    RectTransformExtension() = delete;

    // Alpha 1 at once.
    static void Appear(engine::UIRect& target);
    // Alpha 0, then a fade to 1 over `duration` seconds.
    static engine::Tween Appear(engine::UIRect& target, float duration);
    // Alpha 0 at once.
    static void Disappear(engine::UIRect& target);
    // A fade from the current alpha to 0 over `duration` seconds.
    static engine::Tween Disappear(engine::UIRect& target, float duration);
};

}  // namespace ui
