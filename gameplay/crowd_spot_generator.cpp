// Formation slots in batches: the centre line first, then side pairs in columns that move out.
#include "gameplay/crowd_spot_generator.h"

#include <cstdint>

namespace gameplay {

void CrowdSpotGenerator::Describe(engine::FieldVisitor& f) {
    Component::Describe(f);
    f("queueLength", queueLength);
    f("forwardOffset", forwardOffset);
    f("rightOffset", rightOffset);
}

void CrowdSpotGenerator::Awake() { EnsureInitialised(); }

// The current column starts one column spacing out, once the scene's values are in place. A
// generator asked for slots before its creation step (its object never active) starts there
// too, so its first side column is never on the centre line.
void CrowdSpotGenerator::EnsureInitialised() {
    if (initialised_) return;
    initialised_ = true;
    _currentRightOffset = rightOffset;
}

Spot CrowdSpotGenerator::Make(float forward, float right, int index) {
    Spot spot(forward, right, index);
    spot.source_ = InstanceId();
    spot.id_ = nextId_++;
    return spot;
}

std::vector<Spot> CrowdSpotGenerator::GenerateSpots(int numberOfSlots, float startOffset,
                                                    int startIndex) {
    std::vector<Spot> spots;
    if (numberOfSlots <= 0) return spots;
    EnsureInitialised();
    spots.reserve(static_cast<std::size_t>(numberOfSlots));

    // 64-bit counters: a start index near the top of the int range must not wrap.
    std::int64_t i = startIndex;
    const std::int64_t end = static_cast<std::int64_t>(startIndex) + numberOfSlots;
    float z = startOffset;
    while (i < end && static_cast<float>(i) < queueLength) {
        spots.push_back(Make(z, 0.0f, static_cast<int>(i)));
        ++i;
        z += forwardOffset;
    }
    if (i >= end) return spots;

    // Side slots: all of them take the index at which the centre line stopped.
    const int sideIndex = static_cast<int>(i);
    float rowOffset = forwardOffset * 0.5f;
    int k = 1;
    for (std::int64_t remaining = end - i; remaining > 0; --remaining) {
        if (_evenOrOddCount % 2 == 0) {
            spots.push_back(Make(rowOffset, -_currentRightOffset, sideIndex));
        } else {
            spots.push_back(Make(rowOffset, _currentRightOffset, sideIndex));
            ++k;
            if (static_cast<float>(k) >= queueLength) {
                _currentRightOffset += rightOffset;
                k = 0;
                rowOffset = forwardOffset * 0.75f;
            } else {
                rowOffset += forwardOffset;
            }
        }
        ++_evenOrOddCount;
    }
    return spots;
}

}  // namespace gameplay
