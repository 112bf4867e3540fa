// ServiceSlots: services that layers above the engine hang on the runtime, one per type, so
// that they live exactly as long as the run that made them and a test can replace one whole.
// The engine does not know the types it holds; a layer installs its service at start-up
// (for example the analytics context) and reads it back by type.
#pragma once

#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

class ServiceSlots {
public:
    ServiceSlots() = default;
    ServiceSlots(const ServiceSlots&) = delete;
    ServiceSlots& operator=(const ServiceSlots&) = delete;
    // Services go in the reverse order of their installation.
    ~ServiceSlots() { Clear(); }

    // Installs `service` as the one of type T, replacing (and destroying) an earlier one.
    template <class T>
    T& Set(std::unique_ptr<T> service) {
        T& ref = *service;
        std::shared_ptr<void> erased(service.release(), [](void* p) { delete static_cast<T*>(p); });
        for (auto& slot : slots_) {
            if (slot.type == typeid(T)) {
                std::shared_ptr<void> old = std::exchange(slot.service, std::move(erased));
                return ref;  // `old` goes here, after the new one is in place
            }
        }
        slots_.push_back(Slot{typeid(T), std::move(erased)});
        return ref;
    }

    // The service of type T, or nullptr when none is installed.
    template <class T>
    T* Find() const {
        for (const auto& slot : slots_)
            if (slot.type == typeid(T)) return static_cast<T*>(slot.service.get());
        return nullptr;
    }

    // Removes (and destroys) the service of type T, if any.
    template <class T>
    void Remove() {
        for (auto it = slots_.begin(); it != slots_.end(); ++it) {
            if (it->type == typeid(T)) {
                std::shared_ptr<void> old = std::move(it->service);
                slots_.erase(it);
                return;
            }
        }
    }

    // Destroys every service, newest first.
    void Clear() {
        while (!slots_.empty()) {
            std::shared_ptr<void> old = std::move(slots_.back().service);
            slots_.pop_back();
        }
    }

private:
    struct Slot {
        std::type_index type;
        std::shared_ptr<void> service;
    };
    std::vector<Slot> slots_;
};

}  // namespace engine
