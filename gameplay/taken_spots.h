// TakenSpots: the slots that members of a crowd hold, by slot identity (two slots with equal
// fields are different slots), and the formation places they occupy, so that a new slot can be
// checked against the places in use. Every operation is O(1) on average.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "gameplay/spot.h"

namespace gameplay {

class TakenSpots {
public:
    // Takes a generated slot; false (nothing changes) for one without identity or one that is
    // already taken.
    bool Add(const Spot& spot);
    bool Contains(const Spot& spot) const;
    // False when the slot was not taken.
    bool Remove(const Spot& spot);
    std::size_t Size() const { return byId_.size(); }

    // Whether a taken slot stands at this place (the same forward and right offsets).
    bool IsPlaceTaken(float forwardOffset, float rightOffset) const;

private:
    static std::uint64_t PlaceKey(float forwardOffset, float rightOffset);
    void ReleasePlace(const Spot& spot);

    std::unordered_map<std::uint64_t, Spot> byId_;
    std::unordered_map<std::uint64_t, int> places_;  // place -> slots taken there
};

}  // namespace gameplay
