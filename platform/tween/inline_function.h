// InlineFunction: a move-only callable wrapper that keeps small callables (a lambda capturing a
// pointer or a handle or two) inside itself instead of on the heap. Tweens hold their setters
// and completion callbacks in one, so starting thousands of tweens allocates nothing for them.
// Callables larger than the buffer still work; they are moved to the heap.
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Signature, std::size_t Capacity = 32>
class InlineFunction;

template <class R, class... Args, std::size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
public:
    InlineFunction() noexcept = default;
    InlineFunction(std::nullptr_t) noexcept {}

    // The requires clause keeps InlineFunction itself out, which the forwarding-reference check
    // cannot see.
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, InlineFunction> &&
             std::is_invocable_r_v<R, std::decay_t<F>&, Args...>)
        // NOLINTNEXTLINE(bugprone-forwarding-reference-overload)
        InlineFunction(F&& f) {
        Emplace(std::forward<F>(f));
    }

    InlineFunction(InlineFunction&& other) noexcept { TakeFrom(other); }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            TakeFrom(other);
        }
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { Reset(); }

    explicit operator bool() const noexcept { return ops_ != nullptr; }

    // Calling an empty function raises std::bad_function_call.
    R operator()(Args... args) {
        if (!ops_) throw std::bad_function_call();
        return ops_->invoke(buffer_, std::forward<Args>(args)...);
    }

    void Reset() noexcept {
        if (ops_) {
            ops_->destroy(buffer_);
            ops_ = nullptr;
        }
    }

    // True when the callable lives in the inline buffer (for tests and benchmarks).
    bool IsInline() const noexcept { return ops_ && ops_->isInline; }

private:
    struct Ops {
        R (*invoke)(void* storage, Args&&... args);
        void (*move)(void* to, void* from) noexcept;  // constructs at `to`, destroys `from`
        void (*destroy)(void* storage) noexcept;
        bool isInline;
    };

    template <class F>
    static constexpr bool kFitsInline =
        sizeof(F) <= Capacity &&
        alignof(F) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<F>;

    template <class F>
    struct InlineOps {
        static R Invoke(void* s, Args&&... args) {
            return std::invoke(*std::launder(static_cast<F*>(s)), std::forward<Args>(args)...);
        }
        static void Move(void* to, void* from) noexcept {
            F* source = std::launder(static_cast<F*>(from));
            ::new (to) F(std::move(*source));
            source->~F();
        }
        static void Destroy(void* s) noexcept { std::launder(static_cast<F*>(s))->~F(); }
        static constexpr Ops kOps{&Invoke, &Move, &Destroy, true};
    };

    template <class F>
    struct HeapOps {
        static F*& Pointer(void* s) { return *std::launder(static_cast<F**>(s)); }
        static R Invoke(void* s, Args&&... args) {
            return std::invoke(*Pointer(s), std::forward<Args>(args)...);
        }
        static void Move(void* to, void* from) noexcept {
            ::new (to) F*(Pointer(from));
            Pointer(from) = nullptr;
        }
        static void Destroy(void* s) noexcept { delete Pointer(s); }
        static constexpr Ops kOps{&Invoke, &Move, &Destroy, false};
    };

    template <class F>
    void Emplace(F&& f) {
        using Fn = std::decay_t<F>;
        if constexpr (std::is_pointer_v<Fn> || std::is_member_pointer_v<Fn>) {
            if (f == nullptr) return;
        }
        if constexpr (kFitsInline<Fn>) {
            ::new (static_cast<void*>(buffer_)) Fn(std::forward<F>(f));
            ops_ = &InlineOps<Fn>::kOps;
        } else {
            ::new (static_cast<void*>(buffer_)) Fn*(new Fn(std::forward<F>(f)));
            ops_ = &HeapOps<Fn>::kOps;
        }
    }

    void TakeFrom(InlineFunction& other) noexcept {
        if (!other.ops_) return;
        other.ops_->move(buffer_, other.buffer_);
        ops_ = other.ops_;
        other.ops_ = nullptr;
    }

    static_assert(Capacity >= sizeof(void*), "the buffer must hold at least a pointer");
    alignas(std::max_align_t) unsigned char buffer_[Capacity];
    const Ops* ops_ = nullptr;
};

}  // namespace engine
