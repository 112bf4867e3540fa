// Event<Args...>: a multicast callback. It is null while nobody listens, listeners run in the
// order in which they subscribed, and a listener removed during a firing is not called anymore.
//
// A subscription can be bound to an owner (any engine Object, usually the component that
// subscribes): it ends by itself when the owner's destruction step begins, so a handler that
// captures its owner is never called on a destroyed owner, not even from a firing during that
// destruction. The event keeps the owner's lifetime token and tests it before each call; the
// owner keeps nothing, so an event that dies before its subscribers leaves nothing behind.
//
//     Game::OnGameStateChange.Subscribe(*this, [this] { OnGameStateChange(); });
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/prefetch.h"

namespace engine {

using EventId = std::uint64_t;

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // A subscription that lasts until Unsubscribe or Clear.
    EventId Subscribe(Handler handler) { return Add(std::move(handler), nullptr); }

    // A subscription that also ends when `owner`'s destruction step begins (see the top of
    // this file).
    EventId Subscribe(const Object& owner, Handler handler) {
        return Add(std::move(handler), owner.Token());
    }

    // Removes one subscription; unknown ids are ignored.
    void Unsubscribe(EventId id) {
        State& s = *state_;
        for (std::size_t i = 0; i < s.entries.size(); ++i) {
            if (s.entries[i].id != id) continue;
            s.Remove(i);
            return;
        }
    }

    void Clear() {
        State& s = *state_;
        for (std::size_t i = s.entries.size(); i-- > 0;) s.Remove(i);
    }

    // Asks the processor to fetch the listener list, for code about to subscribe to the
    // events of many objects that may be cold in memory.
    void Prefetch() const { engine::Prefetch(state_.get()); }

    bool IsNull() const { return ListenerCount() == 0; }
    explicit operator bool() const { return !IsNull(); }
    std::size_t ListenerCount() const {
        std::size_t count = 0;
        for (const Entry& e : state_->entries)
            if (e.IsLive()) ++count;
        return count;
    }

    // Fires to the listeners subscribed when the firing began, skipping any that unsubscribed
    // or whose owner began its destruction in the meantime. Listeners added during the firing
    // wait for the next one. The listener list stays alive for the whole firing even if a
    // listener destroys the event's owner. A firing allocates nothing.
    void Invoke(Args... args) const {
        if (state_->entries.empty()) return;
        std::shared_ptr<State> state = state_;
        FiringScope scope(*state);
        const std::size_t count = state->entries.size();
        for (std::size_t i = 0; i < count; ++i) {
            // Indexed afresh each time: a listener may subscribe and so move the entries.
            const Entry& entry = state->entries[i];
            if (!entry.IsLive()) continue;
            Handler& handler = *entry.handler;  // stays put until the firing ends
            handler(args...);
        }
    }

private:
    struct Entry {
        Entry(EventId i, Handler h, std::shared_ptr<LifeToken> o)
            : id(i), handler(std::make_unique<Handler>(std::move(h))), owner(std::move(o)) {}
        EventId id;
        std::unique_ptr<Handler> handler;
        std::shared_ptr<LifeToken> owner;  // empty when not bound
        bool removed = false;

        bool IsLive() const { return !removed && (!owner || owner->IsListening()); }
    };

    struct State {
        std::vector<Entry> entries;
        EventId nextId = 1;
        int firing = 0;  // nested firings under way; entries are only erased outside them

        void Remove(std::size_t index) {
            if (firing > 0)
                entries[index].removed = true;
            else
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
        }
        // Erases the removed entries and those whose owner has gone.
        void Prune() {
            if (firing > 0) return;
            std::erase_if(entries, [](const Entry& e) { return !e.IsLive(); });
        }
    };

    struct FiringScope {
        explicit FiringScope(State& s) : state(s) { ++state.firing; }
        ~FiringScope() {
            if (--state.firing == 0) state.Prune();
        }
        FiringScope(const FiringScope&) = delete;
        FiringScope& operator=(const FiringScope&) = delete;
        State& state;
    };

    EventId Add(Handler handler, std::shared_ptr<LifeToken> owner) {
        State& s = *state_;
        s.Prune();  // bound subscriptions of owners gone since the last firing
        EventId id = s.nextId++;
        s.entries.emplace_back(id, std::move(handler), std::move(owner));
        return id;
    }

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace engine
