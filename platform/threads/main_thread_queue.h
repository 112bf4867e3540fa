// MainThreadQueue: hands work to the main thread. Any thread may post a task; the main thread
// runs the posted tasks when it drains the queue (once per frame, through MainThreadSystem).
// The queue also keeps delays: a callback that runs on the main thread at the first drain at
// least the given time after it was scheduled, measured on the steady clock, without blocking
// anyone in between.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/threads/task.h"

namespace engine {

using DelayId = std::uint64_t;

class MainThreadQueue {
    struct Shared;

public:
    using Clock = std::chrono::steady_clock;
    // Where delays read the time; tests pass a clock they move by hand.
    using TimeSource = std::function<Clock::time_point()>;

    // Posts into a queue without owning it: once the queue is destroyed, posting drops the
    // task (it is destroyed on the posting thread). Cheap to copy; safe from any thread.
    class Poster {
    public:
        Poster() = default;
        // False when the queue is gone and the task was dropped.
        bool Post(Task task) const;

    private:
        friend class MainThreadQueue;
        explicit Poster(std::weak_ptr<Shared> shared) : shared_(std::move(shared)) {}
        std::weak_ptr<Shared> shared_;
    };

    MainThreadQueue();
    explicit MainThreadQueue(TimeSource now);
    // Tasks and delays still waiting are dropped without running.
    ~MainThreadQueue();
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    // Any thread.
    void Post(Task task);
    Poster GetPoster() const { return Poster(shared_); }

    // Runs `callback` at the first drain at which `seconds` have passed (never inside this
    // call; zero, negative or NaN means the next drain). Any thread; the callback runs on the
    // draining thread.
    DelayId Delay(double seconds, Task callback);
    DelayId Delay(Clock::duration wait, Task callback);
    // False when the delay has already run, was cancelled or never existed.
    bool CancelDelay(DelayId id);

    // On the main thread: runs the tasks posted before the call, in posting order, then the
    // delays that are due at the call's time, earliest first and equal times in scheduling
    // order. What is posted or scheduled meanwhile waits for the next drain. An exception that
    // escapes a callback is written to the engine log as an error and the drain goes on.
    // Returns the number of callbacks run.
    std::size_t Drain();

    // Drains posted tasks only; delays stay for later (used at shutdown).
    std::size_t DrainPosted();

    std::size_t PostedCount() const;
    std::size_t DelayCount() const;

private:
    struct Shared {
        mutable std::mutex mutex;
        std::deque<Task> posted;
        std::map<std::pair<Clock::time_point, DelayId>, Task> delays;
        std::unordered_map<DelayId, Clock::time_point> delayDue;
        DelayId nextDelayId = 1;
    };

    static void RunGuarded(Task& task);

    TimeSource now_;
    std::shared_ptr<Shared> shared_;
};

}  // namespace engine
