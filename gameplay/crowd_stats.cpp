// Summing the crowd counters of a world.
#include "gameplay/crowd_stats.h"

#include <vector>

#include "gameplay/animal_collector.h"
#include "gameplay/hierarchy.h"
#include "gameplay/player_spline_controller.h"
#include "platform/scene/world.h"

namespace gameplay {

// Gathers the controllers and collectors under every root of the world, then adds up their
// counters. The lists are rebuilt on each call, so no pointer is kept between calls, and a world
// with neither component gives all zeros.
CrowdStats CollectCrowdStats(engine::World& world) {
    std::vector<PlayerSplineController*> controllers;
    std::vector<AnimalCollector*> collectors;
    for (engine::GameObject* root : world.Roots()) {
        CollectInTree(*root, controllers);
        CollectInTree(*root, collectors);
    }
    CrowdStats stats;
    for (PlayerSplineController* c : controllers) {
        stats.start += c->StartCount();
        stats.crowd += static_cast<int>(c->MemberCount());
        stats.picked += c->PickedCount();
        stats.lost += c->LostCount();
    }
    // Added across collectors, so a level with several finish collectors reports one total.
    for (AnimalCollector* c : collectors) stats.collected += c->Count();
    return stats;
}

}  // namespace gameplay
