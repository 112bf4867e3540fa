// CrowdOrder: the members of a crowd in running order, front first. Members are ordered by
// their slot's forward offset; members of equal offset keep the order in which they were put
// in. That is the order a stable sort by forward offset gives after every join, kept up as
// members join and leave instead of re-sorting, so a join or a departure costs O(log n).
//
// The list refers to the members without owning them; each listed member keeps its own place in
// the list (SplineCharacter's crowd place), so telling whether a member is listed and taking it
// out need no search. A member destroyed while listed reads as absent: it is skipped by every
// walk and dropped when met.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/ref.h"

namespace gameplay {

class SplineCharacter;

class CrowdOrder {
public:
    CrowdOrder() = default;
    CrowdOrder(const CrowdOrder&) = delete;
    CrowdOrder& operator=(const CrowdOrder&) = delete;
    // The members still listed are let go, so they can join another crowd.
    ~CrowdOrder();

    // Puts the member behind every listed member whose forward offset is not larger, with the
    // subscription the crowd holds on its OnRemove. False (and nothing changes) when it is
    // already listed, here or in another crowd.
    bool Insert(SplineCharacter& member, engine::EventId subscription);
    // Takes the member out; its subscription, or nullopt when it was not listed.
    std::optional<engine::EventId> Remove(SplineCharacter& member);
    bool Contains(const SplineCharacter& member) const;
    // Whether the member is listed in any crowd's order.
    static bool IsListed(const SplineCharacter& member);

    // The front member, or nullptr for an empty crowd.
    SplineCharacter* Front();
    bool Empty() { return Front() == nullptr; }
    // The members present (a walk over the list).
    std::size_t CountPresent();

    // Calls fn(SplineCharacter&) for each present member, front first. The members may be
    // changed but not taken out or put in during the walk.
    template <class Fn>
    void ForEach(Fn&& fn) {
        for (auto it = byOffset_.begin(); it != byOffset_.end();) {
            SplineCharacter* member = it->second.member.Get();
            if (!member) {
                it = Erase(it);
                continue;
            }
            fn(*member);
            ++it;
        }
    }

    // The present members in running order, as handles (for walks that wait between members).
    std::vector<engine::Ref<SplineCharacter>> Snapshot();

    struct Entry {
        engine::Ref<SplineCharacter> member;
        engine::EventId subscription;
    };
    using Map = std::multimap<float, Entry>;

    // Where a listed member stands: the list and the entry. Held by the member.
    struct Place {
        const CrowdOrder* order = nullptr;
        Map::iterator entry;
    };

private:
    Map::iterator Erase(Map::iterator it);

    Map byOffset_;
};

}  // namespace gameplay
