// The clocks analytics reads: a steady clock for every duration (session silence, retry
// delays) that a daylight-saving change or a clock set backwards cannot move, and the UTC wall
// clock for the timestamps written into records and file names. Both read the real clocks
// unless a test has frozen them; a frozen clock only moves when the test advances it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace analytics {

class AnalyticsClock {
public:
    using Steady = std::chrono::steady_clock;
    using Wall = std::chrono::system_clock;

    // Steady time for measuring durations. Safe from any thread.
    static Steady::time_point SteadyNow() noexcept {
        if (frozen_.load(std::memory_order_acquire))
            return Steady::time_point(Steady::duration(steadyTicks_.load()));
        return Steady::now();
    }

    // UTC wall-clock time for timestamps. Safe from any thread.
    static Wall::time_point UtcNow() noexcept {
        if (frozen_.load(std::memory_order_acquire))
            return Wall::time_point(Wall::duration(wallTicks_.load()));
        return Wall::now();
    }

    // Tests: stop both clocks at their current real values (or at `wall` for the wall clock).
    static void FreezeForTests() noexcept { FreezeForTests(Wall::now()); }
    static void FreezeForTests(Wall::time_point wall) noexcept {
        steadyTicks_.store(Steady::now().time_since_epoch().count());
        wallTicks_.store(wall.time_since_epoch().count());
        frozen_.store(true, std::memory_order_release);
    }

    // Tests: move both frozen clocks forward (a negative step moves only the wall clock back,
    // which is what a user setting the device clock backwards looks like).
    template <class Rep, class Period>
    static void AdvanceForTests(std::chrono::duration<Rep, Period> step) noexcept {
        const auto wallStep = std::chrono::duration_cast<Wall::duration>(step);
        wallTicks_.fetch_add(wallStep.count());
        if (step.count() > 0)
            steadyTicks_.fetch_add(std::chrono::duration_cast<Steady::duration>(step).count());
    }

    // Tests: move only the frozen wall clock (the steady clock stays where it is).
    template <class Rep, class Period>
    static void SetWallForTests(
        std::chrono::time_point<Wall, std::chrono::duration<Rep, Period>> wall) noexcept {
        wallTicks_.store(
            std::chrono::duration_cast<Wall::duration>(wall.time_since_epoch()).count());
    }

    // Tests: back to the real clocks.
    static void ResetForTests() noexcept { frozen_.store(false, std::memory_order_release); }

    static bool IsFrozen() noexcept { return frozen_.load(std::memory_order_acquire); }

private:
    inline static std::atomic<bool> frozen_{false};
    inline static std::atomic<std::int64_t> steadyTicks_{0};
    inline static std::atomic<std::int64_t> wallTicks_{0};
};

}  // namespace analytics
