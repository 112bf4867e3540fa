// Reading the boot-time clock.
#include "platform/time/boot_clock.h"

#include <time.h>

namespace engine {

// Reads CLOCK_BOOTTIME as seconds plus nanoseconds, falling back to the steady clock when the
// platform does not define it or the call fails.
BootClock::time_point BootClock::now() noexcept {
#ifdef CLOCK_BOOTTIME
    timespec ts{};
    if (clock_gettime(CLOCK_BOOTTIME, &ts) == 0)
        return time_point(std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec));
#endif
    return time_point(
        std::chrono::duration_cast<duration>(std::chrono::steady_clock::now().time_since_epoch()));
}

}  // namespace engine
