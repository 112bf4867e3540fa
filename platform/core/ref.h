// Ref<T>: a non-owning handle to an engine object. It reads as absent (null) as soon as the
// object is destroyed, so code holding one never touches a dangling pointer.
#pragma once

#include <concepts>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "platform/core/object.h"
#include "platform/core/prefetch.h"

namespace engine {

// Raised when code dereferences a handle whose object is gone. The runtime catches it around
// every component step and logs it, like any other error inside a step.
class MissingReferenceError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Raises the MissingReferenceError of a handle to a `type` that was used while absent: one
// that never referred to anything, or one whose object has been destroyed.
[[noreturn]] void ThrowMissingReference(const std::type_info& type, bool wasSet);

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : token_(object ? object->Token() : nullptr), ptr_(object) {}
    Ref(T& object) : Ref(&object) {}

    template <class U>
    requires std::convertible_to<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    // The object, or nullptr once it has been destroyed.
    T* Get() const { return token_ && token_->alive ? ptr_ : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }

    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }

    // Asks the processor to fetch the handle's token and the object, without reading either:
    // harmless whether the object still lives or not.
    void Prefetch() const {
        engine::Prefetch(token_.get());
        engine::PrefetchObject(ptr_);
    }

    void Reset() {
        token_.reset();
        ptr_ = nullptr;
    }

    // Two handles are equal when they reach the same live object; every absent handle equals
    // every other absent handle and nullptr.
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    T& Checked() const {
        T* p = Get();
        if (!p) ThrowMissingReference(typeid(T), token_ != nullptr);
        return *p;
    }

    std::shared_ptr<LifeToken> token_;
    T* ptr_ = nullptr;
};

}  // namespace engine
