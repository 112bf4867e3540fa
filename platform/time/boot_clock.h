// BootClock: a std::chrono clock of the time since the machine started, including the time it
// spent suspended (Linux and Android CLOCK_BOOTTIME). It never goes backwards and a change of
// the wall clock does not move it, like the steady clock; unlike the steady clock it keeps
// counting while a phone or laptop sleeps, so a pause measured on it is the pause the user
// lived through. Where the platform has no such clock it falls back to the steady clock.
#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

struct BootClock {
    using rep = std::int64_t;
    using period = std::nano;
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<BootClock>;
    static constexpr bool is_steady = true;

    // Safe from any thread.
    static time_point now() noexcept;
};

}  // namespace engine
