// ButtonExtension: shows or hides a UI button by the alpha of the canvas group on its object
// (added when missing), at once or with a fade. Every operation activates the button's object
// and none deactivates it: a hidden button stays active and fully transparent.
#pragma once

#include "platform/tween/tween.h"
#include "platform/ui/button.h"

namespace ui {

class ButtonExtension {
public:
    ButtonExtension() = delete;

    // Alpha 1 at once.
    static void Appear(engine::Button& target);
    // Alpha 0, then a fade to 1 over `duration` seconds.
    static engine::Tween Appear(engine::Button& target, float duration);
    // Alpha 0 at once.
    static void Disappear(engine::Button& target);
    // A fade from the current alpha to 0 over `duration` seconds.
    static engine::Tween Disappear(engine::Button& target, float duration);
};

}  // namespace ui
