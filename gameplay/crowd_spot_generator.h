// CrowdSpotGenerator: makes the crowd's formation slots in batches. A batch starts with a
// single-file line of slots on the centre line, one row spacing apart; the rest are side slots
// in pairs (left, then right), row by row, in columns that move one column spacing further out
// each time a column is full. Which side comes next and how far out the current column is
// carry over from batch to batch for the generator's whole life.
#pragma once

#include <cstdint>
#include <vector>

#include "gameplay/spot.h"
#include "platform/scene/component.h"

namespace gameplay {

class CrowdSpotGenerator : public engine::Component {
public:
    // Settings. queueLength is the number of centre-line slots and the row count that closes
    // a side column; every comparison with it is made in floating point.
    float queueLength = 6.0f;
    float forwardOffset = 1.5f;  // spacing between rows along the track
    float rightOffset = 1.0f;    // spacing between side columns

    void Describe(engine::FieldVisitor& f) override;
    void Awake() override;

    // Exactly `numberOfSlots` new slots (none for 0 or less), each with an identity of its
    // own. `startOffset` places the centre line only; `startIndex` is the index of the first
    // centre-line slot. Advances the side state.
    std::vector<Spot> GenerateSpots(int numberOfSlots, float startOffset, int startIndex);

    // The side state: side slots made so far (its parity picks the next side: even left, odd
    // right) and the distance of the current side column from the centre line.
    int EvenOrOddCount() const { return _evenOrOddCount; }
    float CurrentRightOffset() const { return _currentRightOffset; }

private:
    void EnsureInitialised();
    Spot Make(float forward, float right, int index);

    int _evenOrOddCount = 0;
    float _currentRightOffset = 0.0f;
    bool initialised_ = false;  // _currentRightOffset has taken the scene's rightOffset
    std::uint64_t nextId_ = 1;
};

}  // namespace gameplay
