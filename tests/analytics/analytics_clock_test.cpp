// The analytics clocks: the real one measures durations on the clock that counts suspended
// time; the manual one moves only when told, the wall clock on its own when the user sets it.
#include <gtest/gtest.h>

#include <time.h>

#include <chrono>
#include <memory>

#include "analytics/analytics_clock.h"
#include "analytics/analytics_settings.h"

namespace analytics {
namespace {

using namespace std::chrono_literals;

std::chrono::nanoseconds BootTime() {
    timespec ts{};
    EXPECT_EQ(clock_gettime(CLOCK_BOOTTIME, &ts), 0);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

TEST(AnalyticsClock, TheDefaultClockMeasuresDurationsOnBootTime) {
    // A session's silence and a retry's delay go on while the device sleeps.
    const std::shared_ptr<const AnalyticsClock> clock = DefaultAnalyticsSettings().clock;
    ASSERT_TRUE(clock);
    const auto before = BootTime();
    const auto elapsed = clock->ElapsedNow().time_since_epoch();
    const auto after = BootTime();
    EXPECT_LE(before, elapsed);
    EXPECT_LE(elapsed, after);

    const auto wallBefore = AnalyticsClock::Wall::now();
    const auto wall = clock->UtcNow();
    EXPECT_LE(wallBefore, wall);
    EXPECT_LE(wall, AnalyticsClock::Wall::now());
}

TEST(AnalyticsClock, AManualClockMovesOnlyWhenTold) {
    const AnalyticsClock::Wall::time_point start(1715936621s);
    ManualAnalyticsClock clock(start);
    const auto elapsed = clock.ElapsedNow();
    EXPECT_EQ(clock.UtcNow(), start);
    EXPECT_EQ(clock.ElapsedNow(), elapsed);

    clock.Advance(90min);  // awake or suspended, time passes on both
    EXPECT_EQ(clock.UtcNow(), start + 90min);
    EXPECT_EQ(clock.ElapsedNow(), elapsed + 90min);

    clock.Advance(-30min);  // the device clock set back: elapsed time does not go back
    EXPECT_EQ(clock.UtcNow(), start + 60min);
    EXPECT_EQ(clock.ElapsedNow(), elapsed + 90min);

    clock.SetWall(start - 24h);
    EXPECT_EQ(clock.UtcNow(), start - 24h);
    EXPECT_EQ(clock.ElapsedNow(), elapsed + 90min);
}

}  // namespace
}  // namespace analytics
