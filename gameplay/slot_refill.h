// How a crowd adds a batch of free slots: the batch's centre line continues the deepest centre
// line made so far, one row spacing further back, so that it never lands on a centre-line place
// in use; a side slot that would stand on a place in use (a side column that an earlier batch
// began and this one goes on with) is left out. Two members thus never share a place, unless
// the formation settings leave no free place at all.
//
// The crowd controller refills its free slots with it, and the level check plays the same
// refills ahead of time to see where the crowd's members will stand.
#pragma once

#include <deque>

#include "gameplay/crowd_spot_generator.h"
#include "gameplay/spot.h"
#include "gameplay/taken_spots.h"

namespace gameplay {

// The deepest centre-line slot made so far for one crowd.
struct CentreLineEnd {
    bool made = false;
    float offset = 0.0f;
};

// Appends to `available` the free slots of a new batch of `batchSize` slots from `generator`
// (retrying a few batches while every slot of one stands on a place in use). False when the
// settings leave no free place: then the last batch is appended whole, and members share
// places.
bool AppendFreeBatch(CrowdSpotGenerator& generator, int batchSize, const TakenSpots& taken,
                     CentreLineEnd& centreLine, std::deque<Spot>& available);

}  // namespace gameplay
