// Event<Args...>: a multicast callback. It is null while nobody listens, listeners run in the
// order in which they subscribed, and a listener removed during a firing is not called anymore.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

using EventId = std::uint64_t;

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    EventId Subscribe(Handler handler) {
        EventId id = state_->nextId++;
        state_->entries.push_back(Entry{id, std::make_shared<Handler>(std::move(handler))});
        return id;
    }

    // Removes one subscription; unknown ids are ignored.
    void Unsubscribe(EventId id) {
        auto& entries = state_->entries;
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (it->id == id) {
                entries.erase(it);
                return;
            }
        }
    }

    void Clear() { state_->entries.clear(); }

    bool IsNull() const { return state_->entries.empty(); }
    explicit operator bool() const { return !state_->entries.empty(); }
    std::size_t ListenerCount() const { return state_->entries.size(); }

    // Fires to the listeners subscribed when the firing began, skipping any that unsubscribed
    // in the meantime. Listeners added during the firing wait for the next one. The listener
    // list stays alive for the whole firing even if a listener destroys the event's owner.
    void Invoke(Args... args) const {
        if (state_->entries.empty()) return;
        std::shared_ptr<State> state = state_;
        std::vector<Entry> snapshot = state->entries;
        for (const Entry& entry : snapshot) {
            if (!state->IsSubscribed(entry.id)) continue;
            (*entry.handler)(args...);
        }
    }

private:
    struct Entry {
        EventId id;
        std::shared_ptr<Handler> handler;
    };
    struct State {
        std::vector<Entry> entries;
        EventId nextId = 1;
        bool IsSubscribed(EventId id) const {
            for (const Entry& e : entries)
                if (e.id == id) return true;
            return false;
        }
    };

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace engine
