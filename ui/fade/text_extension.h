// TextExtension: shows or hides a UI text by the alpha of its colour (red, green and blue stay
// as they are), at once or with a fade. Every operation activates the text's object and none
// deactivates it.
#pragma once

#include "platform/tween/tween.h"
#include "platform/ui/text.h"

namespace ui {

class TextExtension {
public:
    TextExtension() = delete;

    // Alpha 1 at once.
    static void Appear(engine::Text& target);
    // Alpha 0, then a fade to 1 over `duration` seconds.
    static engine::Tween Appear(engine::Text& target, float duration);
    // Alpha 0 at once.
    static void Disappear(engine::Text& target);
    // A fade from the current alpha to 0 over `duration` seconds.
    static engine::Tween Disappear(engine::Text& target, float duration);
};

}  // namespace ui
