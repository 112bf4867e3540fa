// The timer thread and its schedule.
#include "platform/threads/repeating_timer.h"

#include <exception>
#include <stdexcept>

#include "platform/log/log.h"

namespace engine {

// Runs a function periodically on a dedicated thread. Start ends any earlier run, then gives a new
// thread a fresh Schedule; Run waits on that schedule between ticks until Stop raises its flag and
// wakes it. controlMutex_ guards the timer's own handles, the schedule's mutex only the flag.
RepeatingTimer::RepeatingTimer(std::chrono::milliseconds period, Tick tick) {
    Start(period, std::move(tick));
}

RepeatingTimer::~RepeatingTimer() {
    Stop();
    // Destroyed from inside its own tick: the thread cannot join itself, so it is let go; it
    // only holds its own share of the schedule.
    std::lock_guard lock(controlMutex_);
    if (thread_.joinable()) thread_.detach();
}

void RepeatingTimer::Start(std::chrono::milliseconds period, Tick tick) {
    {
        std::lock_guard lock(controlMutex_);
        // Checked before Stop, which leaves a tick's own thread joinable; assigning a new thread
        // over a joinable one would terminate the process.
        if (thread_.joinable() && thread_.get_id() == std::this_thread::get_id())
            throw std::logic_error(
                "a repeating timer cannot be restarted from inside its own tick");
    }
    Stop();
    if (period < std::chrono::milliseconds(1)) period = std::chrono::milliseconds(1);
    std::lock_guard lock(controlMutex_);
    schedule_ = std::make_shared<Schedule>();
    thread_ = std::thread(&RepeatingTimer::Run, schedule_, period, std::move(tick));
}

void RepeatingTimer::Stop() {
    std::thread finished;
    {
        std::lock_guard lock(controlMutex_);
        if (schedule_) {
            {
                std::lock_guard scheduleLock(schedule_->mutex);
                schedule_->stopRequested = true;
            }
            schedule_->wake.notify_all();
            schedule_.reset();
        }
        // Inside a tick the handle stays in thread_, for a later Stop on another thread to join.
        if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
            finished = std::move(thread_);
    }
    // Joined outside the lock, so a tick that calls Stop meanwhile does not deadlock.
    if (finished.joinable()) finished.join();
}

bool RepeatingTimer::IsRunning() const {
    std::lock_guard lock(controlMutex_);
    return schedule_ != nullptr;
}

void RepeatingTimer::Run(std::shared_ptr<Schedule> schedule, std::chrono::milliseconds period,
                         const Tick& tick) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point next = Clock::now() + period;
    for (;;) {
        {
            std::unique_lock lock(schedule->mutex);
            // The flag is tested before the time, so a stop raised during a late tick ends the
            // loop without another.
            if (schedule->wake.wait_until(lock, next, [&] { return schedule->stopRequested; }))
                return;
        }
        try {
            if (tick) tick();
        } catch (const std::exception& e) {
            Log::Error(fmt::format("A repeating timer tick failed: {}", e.what()));
        } catch (...) {
            Log::Error("A repeating timer tick failed with an unknown error");
        }
        next += period;
        const Clock::time_point now = Clock::now();
        // With a 10 ms period, a tick due at 100 that ends at 115 is followed at once by the one
        // due at 110; if it ends at 125, the next comes at 135.
        if (next + period <= now) next = now + period;
    }
}

}  // namespace engine
