// StepList: the components that take part in one per-frame step (update, late update or the
// GUI pass), kept in execution order so that a frame neither walks the tree nor sorts.
//
// Order: by execution order rank (lower first), then by the order in which the components
// joined, which is the order in which they were (last) enabled. A pass visits the entries
// listed when it began; components that join during a pass wait for the next one. The world
// adds and removes entries; a removal leaves a hole that a later compaction closes, so
// neither costs more than the entry itself.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/core/prefetch.h"

namespace engine {

class Component;

class StepList {
public:
    // `slot` picks the component's field that remembers its place in this list.
    explicit StepList(int slot) : slot_(slot) {}
    StepList(const StepList&) = delete;
    StepList& operator=(const StepList&) = delete;

    void Add(Component& c);
    // Removes the entry of `c`; nothing when it has none.
    void Remove(Component& c);
    bool Contains(const Component& c) const;
    std::size_t Size() const { return size_; }
    bool Running() const { return running_; }

    // Calls `visit(Component&)` for each entry listed when the pass began, in order, skipping
    // entries removed in the meantime. Not re-entrant: the world refuses a nested pass.
    template <class Visit>
    void Run(Visit&& visit) {
        PassScope scope(*this);
        for (auto& [rank, bucket] : buckets_) bucket.passEnd = bucket.items.size();
        // Map nodes stay put when a new rank joins during the pass (its passEnd is 0), and
        // the items are indexed afresh because an append may move them.
        for (auto& [rank, bucket] : buckets_) {
            for (std::size_t i = 0; i < bucket.passEnd; ++i) {
                PrefetchAhead(bucket, i);
                if (Component* c = bucket.items[i]) visit(*c);
            }
        }
    }

    // Closes the holes of buckets that are at least half empty (never during a pass). Removals
    // outside a pass do it at once, so holes never outnumber the entries for long.
    void CompactSparse();

private:
    struct Bucket {
        std::vector<Component*> items;  // nullptr: a removed entry
        std::size_t holes = 0;
        std::size_t passEnd = 0;  // entries listed when the running pass began
    };

    // Fetches the component some entries ahead, and the transform of the component's object
    // fewer entries ahead (by then the component, which names its object, has arrived), so that
    // a pass over a large crowd waits on memory for several members at once rather than one by
    // one.
    static void PrefetchAhead(const Bucket& bucket, std::size_t i);

    struct PassScope {
        explicit PassScope(StepList& l) : list(l) { list.running_ = true; }
        ~PassScope() {
            list.running_ = false;
            list.CompactSparse();
        }
        PassScope(const PassScope&) = delete;
        PassScope& operator=(const PassScope&) = delete;
        StepList& list;
    };

    static constexpr std::uint32_t kNoSlot = UINT32_MAX;
    std::uint32_t& SlotOf(Component& c) const;
    void Compact(Bucket& bucket);

    std::map<int, Bucket> buckets_;
    std::size_t size_ = 0;
    int slot_;
    bool running_ = false;
};

}  // namespace engine
