// The tree-ordered component lists of a world.
#include "platform/scene/tree_order_list.h"

#include <algorithm>
#include <numeric>

#include "platform/scene/world.h"

namespace engine {

namespace {

std::uint32_t ComponentIndex(const GameObject& object, const Component& c) {
    for (std::size_t i = 0; i < object.ComponentCount(); ++i)
        if (object.ComponentAt(i) == &c) return static_cast<std::uint32_t>(i);
    return 0;
}

}  // namespace

TreeOrderList::~TreeOrderList() {
    for (Slot* slot : slots_) {
        slot->owner = nullptr;
        slot->index = 0;
    }
}

void TreeOrderList::Add(Component& c, Slot& slot) {
    if (slot.Listed()) return;
    slot.owner = this;
    slot.index = items_.size();
    items_.push_back(&c);
    slots_.push_back(&slot);
    ordered_ = false;
}

void TreeOrderList::Remove(Slot& slot) {
    std::size_t i = slot.index;
    std::size_t last = items_.size() - 1;
    if (i != last) {
        items_[i] = items_[last];
        slots_[i] = slots_[last];
        slots_[i]->index = i;
        ordered_ = false;
    }
    items_.pop_back();
    slots_.pop_back();
    slot.owner = nullptr;
    slot.index = 0;
}

std::span<Component* const> TreeOrderList::InTreeOrder() const {
    if (!ordered_ || orderedShape_ != world_.ShapeVersion()) {
        Sort();
        ordered_ = true;
        orderedShape_ = world_.ShapeVersion();
    }
    return items_;
}

void TreeOrderList::Sort() const {
    // Each entry's key: the sibling index plus one of every object from the root down, then 0
    // and the component's index on its object. Compared element by element, an object's
    // components (0) come before anything in its children (1 and up).
    keys_.clear();
    keyStart_.clear();
    const GameObject* lastRoot = nullptr;
    std::uint32_t lastRootKey = 0;
    for (const Component* c : items_) {
        const std::size_t begin = keys_.size();
        keyStart_.push_back(begin);
        const GameObject& object = c->GetGameObject();
        const GameObject* o = &object;
        for (; o->Parent(); o = o->Parent())
            keys_.push_back(static_cast<std::uint32_t>(o->SiblingIndex()) + 1);
        // Roots are many in a level and their index is a search: one search per run of
        // entries under the same root.
        if (o != lastRoot) {
            lastRoot = o;
            lastRootKey = static_cast<std::uint32_t>(o->SiblingIndex()) + 1;
        }
        keys_.push_back(lastRootKey);
        std::reverse(keys_.begin() + static_cast<std::ptrdiff_t>(begin), keys_.end());
        keys_.push_back(0);
        keys_.push_back(ComponentIndex(object, *c));
    }
    keyStart_.push_back(keys_.size());

    permutation_.resize(items_.size());
    std::iota(permutation_.begin(), permutation_.end(), std::size_t{0});
    auto key = [this](std::size_t i) {
        return std::span<const std::uint32_t>(keys_.data() + keyStart_[i],
                                              keyStart_[i + 1] - keyStart_[i]);
    };
    std::sort(permutation_.begin(), permutation_.end(), [&](std::size_t a, std::size_t b) {
        auto ka = key(a);
        auto kb = key(b);
        return std::lexicographical_compare(ka.begin(), ka.end(), kb.begin(), kb.end());
    });

    sortedItems_.clear();
    sortedSlots_.clear();
    for (std::size_t i : permutation_) {
        sortedItems_.push_back(items_[i]);
        sortedSlots_.push_back(slots_[i]);
    }
    items_.swap(sortedItems_);
    slots_.swap(sortedSlots_);
    for (std::size_t i = 0; i < slots_.size(); ++i) slots_[i]->index = i;
}

}  // namespace engine
