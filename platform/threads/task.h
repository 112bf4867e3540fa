// Task: a move-only "void()" callable. Thread-pool work and main-thread callbacks often own
// move-only state (a promise, a unique_ptr), which std::function cannot hold.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

class Task {
public:
    Task() = default;

    // The requires clause keeps Task itself out, which the forwarding-reference check cannot see.
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, Task> && std::is_invocable_v<std::decay_t<F>&>)
        // NOLINTNEXTLINE(bugprone-forwarding-reference-overload)
        Task(F&& f)
        : impl_(std::make_unique<Impl<std::decay_t<F>>>(std::forward<F>(f))) {}

    Task(Task&&) noexcept = default;
    Task& operator=(Task&&) noexcept = default;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    explicit operator bool() const { return impl_ != nullptr; }
    void operator()() { impl_->Call(); }

private:
    struct Base {
        virtual ~Base() = default;
        virtual void Call() = 0;
    };
    template <class F>
    struct Impl final : Base {
        // Made once from the callable and never copied or moved.
        template <class G>
        // NOLINTNEXTLINE(bugprone-forwarding-reference-overload)
        explicit Impl(G&& g) : f(std::forward<G>(g)) {}
        void Call() override { f(); }
        F f;
    };

    std::unique_ptr<Base> impl_;
};

}  // namespace engine
