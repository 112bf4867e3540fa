// The crowd's counters for the run summary, read from the live scene.
#pragma once

namespace engine {
class World;
}

namespace gameplay {

struct CrowdStats {
    int start = 0;      // members at the crowd's set-up
    int crowd = 0;      // members in the crowd now
    int picked = 0;     // members added by pickups
    int lost = 0;       // members that left through Remove (after car hits)
    int collected = 0;  // members counted by the finish collector(s)
};

// The sums over every crowd controller and finish collector in the world, active or not.
CrowdStats CollectCrowdStats(engine::World& world);

}  // namespace gameplay
