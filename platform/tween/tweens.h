// Short form for the live runtime's tween engine, for component code:
//   engine::Tweens().Fade(group, 1.0f, 0.4f).SetTimeMode(engine::TimeMode::Real);
#pragma once

#include "platform/runtime/runtime.h"
#include "platform/tween/tween_engine.h"

namespace engine {

inline TweenEngine& Tweens() { return Runtime::Current().Tweens(); }

}  // namespace engine
