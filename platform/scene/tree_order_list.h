// TreeOrderList: a set of components of one world that list themselves while enabled on an
// active object (O(1) to add and to remove, as the render registry's lists) and that are read
// in tree order: roots in order, an object's components in attachment order before its
// children, children in order. The world keeps one for the UI graphics, so that the pointer
// hit test and the UI drawing visit those alone instead of walking every object.
//
// The order is worked out when the list is read after its set or the shape of the tree (an
// object moved to another parent) changed since the last read; otherwise a read costs nothing.
// Working it out allocates only while the scratch space grows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class Component;
class World;

class TreeOrderList {
public:
    // Where a component stands in a list. `owner` is null while it is not listed.
    struct Slot {
        TreeOrderList* owner = nullptr;
        std::size_t index = 0;

        bool Listed() const { return owner != nullptr; }
    };

    explicit TreeOrderList(const World& world) : world_(world) {}
    // Unlists whatever is still listed, so no slot keeps a dangling owner.
    ~TreeOrderList();
    TreeOrderList(const TreeOrderList&) = delete;
    TreeOrderList& operator=(const TreeOrderList&) = delete;

    // `c` must belong to this list's world; nothing when `slot` is already listed.
    void Add(Component& c, Slot& slot);
    // Unlists the component of `slot` (by moving the last entry into its place).
    void Remove(Slot& slot);
    std::size_t Size() const { return items_.size(); }

    // The listed components in tree order. The span stays valid until the list changes.
    std::span<Component* const> InTreeOrder() const;

private:
    void Sort() const;

    const World& world_;
    // Mutable for the lazy ordering: a read that finds the order stale puts it right.
    mutable std::vector<Component*> items_;
    mutable std::vector<Slot*> slots_;
    mutable bool ordered_ = true;
    mutable std::uint64_t orderedShape_ = 0;  // the world's shape version of the last ordering
    // Scratch space of the ordering: each entry's path of indices from its root, flat.
    mutable std::vector<std::uint32_t> keys_;
    mutable std::vector<std::size_t> keyStart_;
    mutable std::vector<std::size_t> permutation_;
    mutable std::vector<Component*> sortedItems_;
    mutable std::vector<Slot*> sortedSlots_;
};

}  // namespace engine
