// The haptic pulse the window shows this frame. This is the one place that connects the window
// to the haptics package layer: the window asks here every frame and flashes the screen's
// border while a pulse is reported.
#pragma once

#include <optional>

#include "platform/window/ui_overlay.h"

namespace engine {
class Runtime;
}

namespace app {

// The pulse to show now, or nothing: the haptics package's current pulse (its strength, and
// how far through its time it is at the runtime's real time).
std::optional<engine::HapticFlash> HapticPulseHook(engine::Runtime& runtime);

}  // namespace app
