// TakenSpots: the slots that members of a crowd hold, by slot identity (two slots with equal
// fields are different slots), and the formation places they occupy, so that a new slot can be
// checked against the places in use. Every operation is O(1) (on average, for the places).
//
// Slots of the crowd's own generator, numbered from 1, are marked in a table by number, which
// stays small and hot; slots of any other generator (none in a normal scene) are kept aside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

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
    std::size_t Size() const { return size_; }

    // Whether a taken slot stands at this place (the same forward and right offsets).
    bool IsPlaceTaken(float forwardOffset, float rightOffset) const;

private:
    struct ForeignKey {
        std::uint64_t source;
        std::uint64_t id;
        friend bool operator==(const ForeignKey&, const ForeignKey&) = default;
    };
    struct ForeignHash {
        std::size_t operator()(const ForeignKey& k) const noexcept {
            return std::hash<std::uint64_t>()(k.source * 0x9E3779B97F4A7C15ull ^ k.id);
        }
    };

    static std::uint64_t PlaceKey(float forwardOffset, float rightOffset);
    bool IsOwn(const Spot& spot) const { return spot.Source() == source_; }

    std::uint64_t source_ = 0;         // the generator whose slots go in the table
    std::vector<std::uint8_t> table_;  // slot number -> taken
    std::unordered_set<ForeignKey, ForeignHash> foreign_;
    std::size_t size_ = 0;
    std::unordered_map<std::uint64_t, int> places_;  // place -> slots taken there
};

}  // namespace gameplay
