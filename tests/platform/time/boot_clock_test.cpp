// The boot-time clock: it reads the clock that counts suspended time, and never goes back.
#include "platform/time/boot_clock.h"

#include <gtest/gtest.h>

#include <time.h>

#include <chrono>

namespace {

using engine::BootClock;

std::chrono::nanoseconds Raw(clockid_t clock) {
    timespec ts{};
    EXPECT_EQ(clock_gettime(clock, &ts), 0);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

TEST(BootClock, ReadsTheClockThatCountsSuspendedTime) {
    const auto before = Raw(CLOCK_BOOTTIME);
    const auto now = BootClock::now().time_since_epoch();
    const auto after = Raw(CLOCK_BOOTTIME);
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}

TEST(BootClock, IsNeverBehindTheMonotonicClock) {
    // The monotonic clock stops while the machine sleeps; the boot clock goes on, so it can
    // only be ahead.
    const auto monotonic = Raw(CLOCK_MONOTONIC);
    EXPECT_GE(BootClock::now().time_since_epoch(), monotonic);
}

TEST(BootClock, NeverGoesBack) {
    static_assert(BootClock::is_steady);
    auto last = BootClock::now();
    for (int i = 0; i < 10000; ++i) {
        const auto next = BootClock::now();
        ASSERT_GE(next, last);
        last = next;
    }
}

}  // namespace
