// A batch of free slots for a crowd, continuing its centre line and leaving out places in use.
#include "gameplay/slot_refill.h"

#include <vector>

namespace gameplay {

namespace {

// Refill batches tried before giving up on finding free places (only degenerate formation
// settings, such as no centre line and no column spacing, get there).
constexpr int kMaxRefillAttempts = 4;

}  // namespace

bool AppendFreeBatch(CrowdSpotGenerator& generator, int batchSize, const TakenSpots& taken,
                     CentreLineEnd& centreLine, std::deque<Spot>& available) {
    const std::size_t before = available.size();
    std::vector<Spot> batch;
    for (int attempt = 0; attempt < kMaxRefillAttempts && available.size() == before; ++attempt) {
        const float start = centreLine.made ? centreLine.offset + generator.forwardOffset : 0.0f;
        batch = generator.GenerateSpots(batchSize, start, 0);
        for (const Spot& spot : batch) {
            if (taken.IsPlaceTaken(spot.forwardOffset, spot.rightOffset)) continue;
            if (spot.rightOffset == 0.0f &&
                (!centreLine.made || spot.forwardOffset > centreLine.offset)) {
                centreLine.offset = spot.forwardOffset;
                centreLine.made = true;
            }
            available.push_back(spot);
        }
    }
    if (available.size() != before) return true;
    available.insert(available.end(), batch.begin(), batch.end());
    return false;
}

}  // namespace gameplay
