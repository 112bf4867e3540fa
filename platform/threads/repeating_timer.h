// RepeatingTimer: a thread of its own that calls a function every period until stopped. Ticks
// follow a fixed schedule measured on the steady clock; when a tick runs late by more than a
// whole period, the missed ticks are skipped rather than fired in a burst.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace engine {

class RepeatingTimer {
public:
    using Tick = std::function<void()>;

    RepeatingTimer() = default;
    // Starts at once; the first tick comes one period from now.
    RepeatingTimer(std::chrono::milliseconds period, Tick tick);
    // Stops the timer and waits for a tick in progress.
    ~RepeatingTimer();
    RepeatingTimer(const RepeatingTimer&) = delete;
    RepeatingTimer& operator=(const RepeatingTimer&) = delete;

    // Starts (or restarts, after stopping the running schedule) with a new period and function.
    // A period below one millisecond is raised to one.
    void Start(std::chrono::milliseconds period, Tick tick);

    // No tick begins after Stop returns, and a tick in progress has finished, except when Stop
    // is called from inside a tick: then that tick simply is the last one. Stop and IsRunning
    // may be called from any thread; Start and the destructor belong to the owner.
    void Stop();

    bool IsRunning() const;

private:
    // Shared with the timer thread, which never touches the timer object itself, so a timer
    // may even be destroyed from inside its own tick.
    struct Schedule {
        std::mutex mutex;
        std::condition_variable wake;
        bool stopRequested = false;
    };
    static void Run(std::shared_ptr<Schedule> schedule, std::chrono::milliseconds period,
                    const Tick& tick);

    mutable std::mutex controlMutex_;
    std::shared_ptr<Schedule> schedule_;
    std::thread thread_;
    // The browser build's interval state, in place of the thread.
    void* browserSchedule_ = nullptr;
};

}  // namespace engine
