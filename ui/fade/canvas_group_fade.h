// The four appear and disappear operations on the canvas group of an object, shared by the
// fade helpers of buttons and UI rects. Each activates the object first and adds a canvas group
// (fully opaque) when the object has none.
#pragma once

#include "platform/scene/game_object.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas_group.h"

namespace ui::fade_detail {

// The canvas group of the object, added when missing.
engine::CanvasGroup& CanvasGroupOf(engine::GameObject& object);

void AppearGroup(engine::GameObject& object);
engine::Tween AppearGroup(engine::GameObject& object, float duration);
void DisappearGroup(engine::GameObject& object);
engine::Tween DisappearGroup(engine::GameObject& object, float duration);

}  // namespace ui::fade_detail
