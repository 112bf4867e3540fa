// Entries of a per-frame step list: appends at the end of a rank, holes on removal, and the
// compaction that closes them.
#include "platform/scene/step_list.h"

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace engine {

void StepList::PrefetchAhead(const Bucket& bucket, std::size_t i) {
    constexpr std::size_t kComponentAhead = 8, kObjectAhead = 4, kComponentLines = 4;
    // The local pose and its change stamp: what a step that moves its object writes.
    constexpr std::size_t kTransformLines = 2;
    if (i + kComponentAhead < bucket.passEnd)
        Prefetch(bucket.items[i + kComponentAhead], kComponentLines);
    if (i + kObjectAhead < bucket.passEnd)
        if (const Component* c = bucket.items[i + kObjectAhead])
            Prefetch(&c->GetGameObject().GetTransform(), kTransformLines);
}

// Keeps each component's index on the component itself, so joining, testing and leaving need no
// search through a bucket's entries. Adding appends to the bucket of the component's rank, removal
// nulls the entry, and compaction rewrites the indexes of the survivors.
std::uint32_t& StepList::SlotOf(Component& c) const {
    return c.stepSlots_[static_cast<std::size_t>(slot_)];
}

bool StepList::Contains(const Component& c) const {
    return c.stepSlots_[static_cast<std::size_t>(slot_)] != kNoSlot;
}

void StepList::Add(Component& c) {
    std::uint32_t& slot = SlotOf(c);
    if (slot != kNoSlot) return;
    Bucket& bucket = buckets_[c.ExecutionOrder()];
    slot = static_cast<std::uint32_t>(bucket.items.size());
    bucket.items.push_back(&c);
    ++size_;
}

void StepList::Remove(Component& c) {
    std::uint32_t& slot = SlotOf(c);
    if (slot == kNoSlot) return;
    // The lookup is unchecked, so a component's execution order must not change while it is
    // listed.
    Bucket& bucket = buckets_.find(c.ExecutionOrder())->second;
    bucket.items[slot] = nullptr;
    ++bucket.holes;
    slot = kNoSlot;
    --size_;
    // With four items the second hole triggers compaction; during a pass it would shift entries
    // under the running loop.
    if (!running_ && bucket.holes * 2 >= bucket.items.size()) Compact(bucket);
}

void StepList::CompactSparse() {
    if (running_) return;
    for (auto& [rank, bucket] : buckets_)
        if (bucket.holes > 0 && bucket.holes * 2 >= bucket.items.size()) Compact(bucket);
}

void StepList::Compact(Bucket& bucket) {
    std::size_t kept = 0;
    for (Component* c : bucket.items) {
        if (!c) continue;
        SlotOf(*c) = static_cast<std::uint32_t>(kept);
        // `kept` never passes the read position, so no unread entry is overwritten.
        bucket.items[kept++] = c;
    }
    bucket.items.resize(kept);
    bucket.holes = 0;
}

}  // namespace engine
