// The level content checks.
#include "gameplay/level_check.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "gameplay/crowd_spot_generator.h"
#include "gameplay/hierarchy.h"
#include "gameplay/player_spline_controller.h"
#include "gameplay/spline_character.h"
#include "platform/splines/spline.h"
#include "platform/splines/spline_follower.h"

namespace gameplay {

namespace {

// Checks each crowd found in a set of object trees against the spline chain its leader runs on,
// and returns the problems as readable text. CheckLevel gathers controllers and members from all
// roots first, because the member total goes into every crowd's check. CheckCrowd then compares
// the leader's start with the depth of the deepest starting slot, and the inner splines' lengths
// with CrowdTrailBound. Splines are built on the way where needed, so that they can be measured.
std::string PathOf(const engine::GameObject& object) {
    std::string path = object.Name();
    for (const engine::GameObject* p = object.Parent(); p; p = p->Parent())
        path = p->Name() + "/" + path;
    return path;
}

// The forward offset of the slot that the n-th starting member takes (n from 1), as the
// controller hands out the first formation: the generator's first batch in fill order.
float StartingSlotDepth(const PlayerSplineController& controller, int starting) {
    const CrowdSpotGenerator* settings = controller.spotGenerator.Get();
    if (!settings || starting < 1) return 0.0f;
    // The slots are worked out on a scratch generator with the same three settings, which leaves
    // the level's own component alone.
    CrowdSpotGenerator generator;
    generator.queueLength = settings->queueLength;
    generator.forwardOffset = settings->forwardOffset;
    generator.rightOffset = settings->rightOffset;
    int batch = std::max(controller.numberOfSlots, 1);
    std::vector<Spot> slots;
    while (static_cast<int>(slots.size()) < starting) {
        std::vector<Spot> more = generator.GenerateSpots(batch, 0.0f, 0);
        slots.insert(slots.end(), more.begin(), more.end());
    }
    // Only the first batch is put in index order: with batches of 8 and 10 starters, the first 8
    // slots are sorted and the rest stay as generated.
    std::stable_sort(slots.begin(), slots.begin() + std::min<std::size_t>(slots.size(), batch),
                     [](const Spot& a, const Spot& b) { return a.index < b.index; });
    float deepest = 0.0f;
    for (int i = 0; i < starting; ++i) deepest = std::max(deepest, slots[i].forwardOffset);
    return deepest;
}

void CheckCrowd(const PlayerSplineController& controller, int members,
                std::vector<LevelProblem>& problems) {
    const engine::SplineFollower* lead = controller.splineController.Get();
    const CrowdSpotGenerator* generator = controller.spotGenerator.Get();
    engine::Spline* first = lead ? lead->CurrentSpline() : nullptr;
    // A crowd without its parts is reported by its own authoring step.
    if (!first || !generator || !controller.flockContainer) return;
    const std::string place = PathOf(controller.GetGameObject()) + ": PlayerSplineController";

    std::vector<engine::Spline*> chain;
    std::set<const engine::Spline*> seen;
    // The insert fails on a spline already visited, which ends the walk when the chain loops back
    // on itself.
    for (engine::Spline* s = first; s && seen.insert(s).second; s = s->NextSpline()) {
        s->EnsureBuilt();
        chain.push_back(s);
    }

    int starting = static_cast<int>(
        ComponentsInActiveTree<SplineCharacter>(*controller.flockContainer).size());
    float startDepth = StartingSlotDepth(controller, starting);
    // The leader's position is also the room behind it on the first spline; the small tolerance
    // keeps rounding from failing a start that fits exactly.
    if (lead->Position() < startDepth - 1e-3f)
        problems.push_back(LevelProblem{
            place, fmt::format("the leader starts {:.2f} units into spline '{}', but its starting "
                               "members stand up to {:.2f} units behind it: the back ones would "
                               "stand off the track; start the leader further along",
                               lead->Position(), first->GetGameObject().Name(), startDepth)});

    const float trail = CrowdTrailBound(controller, members);
    // The first and last splines are skipped: a chain of four checks indexes 1 and 2, a chain of
    // one or two checks nothing.
    for (std::size_t i = 1; i + 1 < chain.size(); ++i) {
        if (chain[i]->Length() >= trail) continue;
        problems.push_back(LevelProblem{
            place,
            fmt::format("spline '{}' is {:.1f} units long, shorter than the crowd can trail its "
                        "leader ({:.1f} units with up to {} members): a member could fall more "
                        "than one spline behind; make the spline longer",
                        chain[i]->GetGameObject().Name(), chain[i]->Length(), trail, members)});
    }
}

}  // namespace

float CrowdTrailBound(const PlayerSplineController& controller, int members) {
    const CrowdSpotGenerator* generator = controller.spotGenerator.Get();
    if (!generator) return 0.0f;
    const float spacing = std::max(generator->forwardOffset, 0.0f);
    const float queue = std::max(std::floor(generator->queueLength), 1.0f);
    const int batch = std::max(controller.numberOfSlots, 1);
    // One batch more than the members fill: a refill leaves out the side slots that would
    // stand on places in use.
    const int batches = (std::max(members, 1) + batch - 1) / batch + 1;
    const float centreLine = (static_cast<float>(batches) * queue - 1.0f) * spacing;
    const float sideColumns = spacing * 0.75f + (queue - 1.0f) * spacing;
    const float deepest = std::max(centreLine, sideColumns);
    // The deepest row starts this much later than the front, and every row eases into the run.
    const float startDelay =
        spacing > 0.0f ? controller.moveDelayPerOffset * deepest / spacing : 0.0f;
    const float easing = 0.5f;
    return deepest + controller.moveSpeed * (std::max(startDelay, 0.0f) + easing);
}

std::vector<LevelProblem> CheckLevel(
    const std::vector<std::unique_ptr<engine::GameObject>>& roots) {
    std::vector<PlayerSplineController*> controllers;
    std::vector<SplineCharacter*> members;
    // Inactive objects are counted as well, which keeps the bound from coming out too low if they
    // join later.
    for (const auto& root : roots) {
        CollectInTree(*root, controllers);
        CollectInTree(*root, members);
    }
    std::vector<LevelProblem> problems;
    for (PlayerSplineController* c : controllers)
        CheckCrowd(*c, static_cast<int>(members.size()), problems);
    return problems;
}

std::string Describe(const LevelProblem& problem) { return problem.place + ": " + problem.message; }

}  // namespace gameplay
