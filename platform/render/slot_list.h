// SlotList: an unordered list of observed items with O(1) add and remove. Each item keeps a
// slot (its owner and its index in the list) that the list updates when it moves the item, so
// removal needs no search. The render registry keeps its renderers, cameras and lights here.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace engine {

class RenderRegistry;

// Where an item stands in a registry list. `owner` is null while the item is not listed.
struct RegistrySlot {
    RenderRegistry* owner = nullptr;
    std::size_t index = 0;

    bool Listed() const { return owner != nullptr; }
};

template <class T>
class SlotList {
public:
    SlotList() = default;
    SlotList(const SlotList&) = delete;
    SlotList& operator=(const SlotList&) = delete;

    void Add(T& item, RegistrySlot& slot, RenderRegistry& owner) {
        slot.owner = &owner;
        slot.index = items_.size();
        items_.push_back(&item);
        slots_.push_back(&slot);
    }

    // Removes the item of `slot` by moving the last item into its place.
    void Remove(RegistrySlot& slot) {
        std::size_t i = slot.index;
        std::size_t last = items_.size() - 1;
        if (i != last) {
            items_[i] = items_[last];
            slots_[i] = slots_[last];
            slots_[i]->index = i;
        }
        items_.pop_back();
        slots_.pop_back();
        slot.owner = nullptr;
        slot.index = 0;
    }

    // Unlists every item (the registry goes away before them).
    void DetachAll() {
        for (RegistrySlot* slot : slots_) {
            slot->owner = nullptr;
            slot->index = 0;
        }
        items_.clear();
        slots_.clear();
    }

    std::span<T* const> Items() const { return items_; }
    std::size_t Size() const { return items_.size(); }
    bool Empty() const { return items_.empty(); }

private:
    std::vector<T*> items_;
    std::vector<RegistrySlot*> slots_;
};

}  // namespace engine
