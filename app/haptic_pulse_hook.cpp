// The window's haptic pulse hook: the haptics package layer's current pulse as a border flash.
#include "app/haptic_pulse_hook.h"

#include <algorithm>

#include "platform/packages/haptics.h"
#include "platform/runtime/runtime.h"

namespace app {

std::optional<engine::HapticFlash> HapticPulseHook(engine::Runtime& runtime) {
    const engine::Haptics* haptics = runtime.Services().Find<engine::Haptics>();
    if (!haptics) return std::nullopt;
    const double now = runtime.Time().RealtimeSinceStartup();
    std::optional<engine::HapticPulse> pulse = haptics->PulseAt(now);
    if (!pulse || pulse->seconds <= 0.0f) return std::nullopt;
    engine::HapticFlash flash;
    flash.strength = std::clamp(pulse->strength, 0.0f, 1.0f);
    flash.progress =
        std::clamp(static_cast<float>((now - pulse->start) / pulse->seconds), 0.0f, 1.0f);
    return flash;
}

}  // namespace app
