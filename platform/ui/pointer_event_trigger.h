// PointerEventTrigger: a component whose callbacks, added at run time, receive the pointer
// events sent to its object, one list of entries per event type.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/scene/component.h"
#include "platform/ui/pointer_event.h"

namespace engine {

using PointerEntryId = std::uint64_t;

class PointerEventTrigger : public Component, public PointerHandler {
public:
    using Callback = std::function<void(const PointerEventData&)>;

    // Entries of one type run in the order added.
    PointerEntryId AddEntry(PointerEventType type, Callback callback);
    // Unknown ids are ignored; an entry removed during a dispatch is not called anymore.
    void RemoveEntry(PointerEntryId id);
    bool HasEntry(PointerEventType type) const;

    bool HandlesPointer(PointerEventType type) const override { return HasEntry(type); }
    // Runs the entries of the type that were present when the dispatch began and are still
    // there when their turn comes.
    void OnPointerEvent(PointerEventType type, const PointerEventData& data) override;

private:
    struct Entry {
        PointerEntryId id;
        PointerEventType type;
        std::shared_ptr<Callback> callback;
    };
    bool Contains(PointerEntryId id) const;

    std::vector<Entry> entries_;
    PointerEntryId nextId_ = 1;
};

}  // namespace engine
