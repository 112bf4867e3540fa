// The window's haptic pulse hook.
#include "app/haptic_pulse_hook.h"

#include "platform/runtime/runtime.h"

namespace app {

std::optional<engine::HapticFlash> HapticPulseHook(engine::Runtime& runtime) {
    (void)runtime;
    return std::nullopt;
}

}  // namespace app
