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

    EventId Subscribe(Handler handler) {
        EventId id = nextId_++;
        entries_.push_back(Entry{id, std::make_shared<Handler>(std::move(handler))});
        return id;
    }

    // Removes one subscription; unknown ids are ignored.
    void Unsubscribe(EventId id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->id == id) {
                entries_.erase(it);
                return;
            }
        }
    }

    void Clear() { entries_.clear(); }

    bool IsNull() const { return entries_.empty(); }
    explicit operator bool() const { return !entries_.empty(); }
    std::size_t ListenerCount() const { return entries_.size(); }

    // Fires to the listeners subscribed when the firing began, skipping any that unsubscribed
    // in the meantime. Listeners added during the firing wait for the next one.
    void Invoke(Args... args) const {
        if (entries_.empty()) return;
        std::vector<Entry> snapshot = entries_;
        for (const Entry& entry : snapshot) {
            if (!IsSubscribed(entry.id)) continue;
            (*entry.handler)(args...);
        }
    }

private:
    struct Entry {
        EventId id;
        std::shared_ptr<Handler> handler;
    };

    bool IsSubscribed(EventId id) const {
        for (const Entry& e : entries_)
            if (e.id == id) return true;
        return false;
    }

    std::vector<Entry> entries_;
    EventId nextId_ = 1;
};

}  // namespace engine
