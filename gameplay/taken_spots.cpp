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
    if (size_ == 0 && foreign_.empty()) source_ = spot.Source();
    if (IsOwn(spot)) {
        if (spot.Id() >= table_.size()) table_.resize(2 * spot.Id() + 64, 0);
        if (table_[spot.Id()]) return false;
        table_[spot.Id()] = 1;
    } else if (!foreign_.insert(ForeignKey{spot.Source(), spot.Id()}).second) {
        return false;
    }
    ++size_;
    ++places_[PlaceKey(spot.forwardOffset, spot.rightOffset)];
    return true;
}

bool TakenSpots::Contains(const Spot& spot) const {
    if (!spot.HasIdentity()) return false;
    if (IsOwn(spot)) return spot.Id() < table_.size() && table_[spot.Id()];
    return foreign_.count(ForeignKey{spot.Source(), spot.Id()}) > 0;
}

bool TakenSpots::Remove(const Spot& spot) {
    if (!Contains(spot)) return false;
    if (IsOwn(spot))
        table_[spot.Id()] = 0;
    else
        foreign_.erase(ForeignKey{spot.Source(), spot.Id()});
    --size_;
    // Copies of one slot have its fields, so the place is the one it was taken at.
    auto it = places_.find(PlaceKey(spot.forwardOffset, spot.rightOffset));
    if (it != places_.end() && --it->second <= 0) places_.erase(it);
    return true;
}

bool TakenSpots::IsPlaceTaken(float forwardOffset, float rightOffset) const {
    return places_.count(PlaceKey(forwardOffset, rightOffset)) > 0;
}

}  // namespace gameplay
