// Taken slots by identity, and the places they occupy.
#include "gameplay/taken_spots.h"

#include <bit>

namespace gameplay {

std::uint64_t TakenSpots::PlaceKey(float forwardOffset, float rightOffset) {
    // Adding 0 turns -0 into +0, so the two zeros are one place.
    const std::uint32_t f = std::bit_cast<std::uint32_t>(forwardOffset + 0.0f);
    const std::uint32_t r = std::bit_cast<std::uint32_t>(rightOffset + 0.0f);
    return (static_cast<std::uint64_t>(f) << 32) | r;
}

bool TakenSpots::Add(const Spot& spot) {
    if (!spot.HasIdentity()) return false;
    if (!byId_.emplace(spot.Id(), spot).second) return false;
    ++places_[PlaceKey(spot.forwardOffset, spot.rightOffset)];
    return true;
}

bool TakenSpots::Contains(const Spot& spot) const {
    return spot.HasIdentity() && byId_.count(spot.Id()) > 0;
}

bool TakenSpots::Remove(const Spot& spot) {
    if (!spot.HasIdentity()) return false;
    auto it = byId_.find(spot.Id());
    if (it == byId_.end()) return false;
    ReleasePlace(it->second);
    byId_.erase(it);
    return true;
}

void TakenSpots::ReleasePlace(const Spot& spot) {
    auto it = places_.find(PlaceKey(spot.forwardOffset, spot.rightOffset));
    if (it == places_.end()) return;
    if (--it->second <= 0) places_.erase(it);
}

bool TakenSpots::IsPlaceTaken(float forwardOffset, float rightOffset) const {
    return places_.count(PlaceKey(forwardOffset, rightOffset)) > 0;
}

}  // namespace gameplay
