// Internal to platform/physics. TriggerContacts: which trigger pairs overlap, and the
// OnTriggerEnter / OnTriggerExit calls when that changes. The physics world reports every
// overlapping pair of a step; pairs are keyed by the registration serials of their colliders,
// so a collider that left the world and came back is a new partner, and nothing depends on
// memory addresses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/ref.h"

namespace engine {

class Collider;
class Component;
class GameObject;

class TriggerContacts {
public:
    // Starts collecting the overlapping pairs of a new step.
    void BeginStep() { ++stamp_; }
    // One overlapping pair found in the step (either order; repeats are harmless).
    void Touch(Collider& a, Collider& b);
    // Ends the step: pairs not touched end (OnTriggerExit), new pairs begin (OnTriggerEnter).
    void Deliver();

    std::size_t PairCount() const { return pairs_.size(); }

private:
    struct Key {
        std::uint64_t lo = 0, hi = 0;  // the serials, lower first
        friend bool operator==(const Key&, const Key&) = default;
        friend bool operator<(const Key& a, const Key& b) {
            return a.lo != b.lo ? a.lo < b.lo : a.hi < b.hi;
        }
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return static_cast<std::size_t>(k.lo * 0x9E3779B97F4A7C15ull ^ k.hi);
        }
    };
    struct Entry {
        Ref<Collider> a, b;  // a holds the lower serial
        std::uint32_t stamp = 0;
    };
    struct Event {
        Key key;
        Ref<Collider> a, b;
    };

    static bool InWorld(const Ref<Collider>& collider, std::uint64_t serial);
    void DeliverPair(const Event& event, bool enter);
    bool SendTo(GameObject& target, Collider& other, const Event& event, bool enter);
    bool PairLive(const Event& event) const;

    std::unordered_map<Key, Entry, KeyHash> pairs_;
    std::vector<Event> entered_;
    std::vector<Event> exited_;
    std::uint32_t stamp_ = 0;
};

// True while the component or any object above it waits for its destruction.
bool IsBeingDestroyed(const Component& component);

}  // namespace engine
