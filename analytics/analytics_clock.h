// The clocks analytics reads: an elapsed-time clock for every duration (session silence, retry
// delays) and the UTC wall clock for the timestamps written into records and file names.
//
// The elapsed-time clock is the boot clock: it counts the time the device spent suspended, so
// an hour in a pocket ends a session, and a daylight-saving change or a clock set backwards
// cannot move it. Each analytics context has its clock (AnalyticsSettings::clock); the manual
// clock below stands still until its owner moves it, for tests and tools that need time to
// pass on cue.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "platform/time/boot_clock.h"

namespace analytics {

class AnalyticsClock {
public:
    using Elapsed = engine::BootClock;
    using Wall = std::chrono::system_clock;

    virtual ~AnalyticsClock() = default;

    // Elapsed time for measuring durations. Safe from any thread.
    virtual Elapsed::time_point ElapsedNow() const { return Elapsed::now(); }
    // UTC wall-clock time for timestamps. Safe from any thread.
    virtual Wall::time_point UtcNow() const { return Wall::now(); }
};

// A clock that moves only when its owner moves it. Safe from any thread.
class ManualAnalyticsClock final : public AnalyticsClock {
public:
    // Both clocks stop: the elapsed clock at its real value now, the wall clock at `wall`.
    explicit ManualAnalyticsClock(Wall::time_point wall = Wall::now())
        : elapsedTicks_(Elapsed::now().time_since_epoch().count()),
          wallTicks_(wall.time_since_epoch().count()) {}

    Elapsed::time_point ElapsedNow() const override {
        return Elapsed::time_point(Elapsed::duration(elapsedTicks_.load()));
    }
    Wall::time_point UtcNow() const override {
        return Wall::time_point(Wall::duration(wallTicks_.load()));
    }

    // Time passes, awake or suspended: both clocks move forward. A negative step moves only the
    // wall clock back, which is what a user setting the device clock backwards looks like.
    template <class Rep, class Period>
    void Advance(std::chrono::duration<Rep, Period> step) {
        wallTicks_.fetch_add(std::chrono::duration_cast<Wall::duration>(step).count());
        if (step.count() > 0)
            elapsedTicks_.fetch_add(std::chrono::duration_cast<Elapsed::duration>(step).count());
    }

    // The user sets the device clock: only the wall clock moves.
    template <class Duration>
    void SetWall(std::chrono::time_point<Wall, Duration> wall) {
        wallTicks_.store(
            std::chrono::duration_cast<Wall::duration>(wall.time_since_epoch()).count());
    }

private:
    std::atomic<std::int64_t> elapsedTicks_;
    std::atomic<std::int64_t> wallTicks_;
};

}  // namespace analytics
