// Pointer event trigger entries and their dispatch.
#include "platform/ui/pointer_event_trigger.h"

#include <algorithm>

namespace engine {

PointerEntryId PointerEventTrigger::AddEntry(PointerEventType type, Callback callback) {
    PointerEntryId id = nextId_++;
    entries_.push_back(Entry{id, type, std::make_shared<Callback>(std::move(callback))});
    return id;
}

void PointerEventTrigger::RemoveEntry(PointerEntryId id) {
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
}

bool PointerEventTrigger::HasEntry(PointerEventType type) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [type](const Entry& e) { return e.type == type && *e.callback; });
}

bool PointerEventTrigger::Contains(PointerEntryId id) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [id](const Entry& e) { return e.id == id; });
}

void PointerEventTrigger::OnPointerEvent(PointerEventType type, const PointerEventData& data) {
    std::vector<Entry> snapshot;
    for (const Entry& e : entries_)
        if (e.type == type) snapshot.push_back(e);
    // A callback may change the entry list or even destroy the trigger at once (shutdown); the
    // snapshot keeps each callback alive while it runs and the handle tells whether the
    // trigger is still there. An event that has begun reaches all its entries, even when one
    // of them deactivates the object.
    Ref<PointerEventTrigger> self(this);
    for (const Entry& e : snapshot) {
        if (!self) return;
        if (!Contains(e.id) || !*e.callback) continue;
        (*e.callback)(data);
    }
}

}  // namespace engine
