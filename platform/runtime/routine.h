// Deferred routines: C++20 coroutines that a component starts and that wait a number of
// frames, seconds of game time, seconds of real time or a condition. They resume on the main
// thread after the frame's update step and are stopped with their owning component.
//
//   engine::Routine Blink() {
//       co_await engine::WaitSeconds{0.5f};
//       ...
//   }
//   StartRoutine(Blink());
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/ref.h"
#include "platform/runtime/coroutine.h"

namespace engine {

class Component;
using RoutineId = std::uint64_t;

struct RoutineWait {
    enum class Kind { None, Frames, GameSeconds, RealSeconds, Until };
    Kind kind = Kind::None;
    int frames = 0;
    double amount = 0.0;  // seconds to wait, turned into `target` when the routine suspends
    double target = 0.0;
    bool pendingTarget = false;
    std::function<bool()> until;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle Release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// Resumes after `count` frames (1: the next frame). Zero or less does not suspend.
struct WaitFrames {
    int count = 1;
    bool await_ready() const noexcept { return count <= 0; }
    void await_suspend(Routine::Handle h) const noexcept {
        RoutineWait& w = h.promise().wait;
        w = {};
        w.kind = RoutineWait::Kind::Frames;
        w.frames = count;
    }
    void await_resume() const noexcept {}
};

// Resumes once `seconds` of game time (which follows the time scale) have passed.
struct WaitSeconds {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        RoutineWait& w = h.promise().wait;
        w = {};
        w.kind = RoutineWait::Kind::GameSeconds;
        w.amount = seconds;
        w.pendingTarget = true;
    }
    void await_resume() const noexcept {}
};

// Resumes once `seconds` of real time have passed, whatever the time scale.
struct WaitRealSeconds {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        RoutineWait& w = h.promise().wait;
        w = {};
        w.kind = RoutineWait::Kind::RealSeconds;
        w.amount = seconds;
        w.pendingTarget = true;
    }
    void await_resume() const noexcept {}
};

// Resumes in the first frame in which the condition holds.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition && condition(); }
    void await_suspend(Routine::Handle h) const {
        RoutineWait& w = h.promise().wait;
        w = {};
        w.kind = RoutineWait::Kind::Until;
        w.until = condition;
    }
    void await_resume() const noexcept {}
};

// Owns every running routine and resumes them once per frame.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine at once up to its first wait.
    RoutineId Start(Component& owner, Routine routine, double gameTime, double realTime);
    void Stop(RoutineId id);
    void StopAll(const Component& owner);
    void Tick(double gameTime, double realTime);
    std::size_t RunningCount() const;

private:
    struct Entry {
        RoutineId id = 0;
        Ref<Component> owner;
        const Component* ownerKey = nullptr;
        Routine::Handle handle;
        bool stopped = false;
        bool running = false;
    };

    void Resume(Entry& e, double gameTime, double realTime);
    void Sweep();

    std::vector<std::unique_ptr<Entry>> entries_;
    RoutineId nextId_ = 1;
    int depth_ = 0;
};

}  // namespace engine
