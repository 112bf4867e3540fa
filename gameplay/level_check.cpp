// The level content checks.
#include "gameplay/level_check.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "gameplay/animal_collector.h"
#include "gameplay/crowd_spot_generator.h"
#include "gameplay/hierarchy.h"
#include "gameplay/player_spline_controller.h"
#include "gameplay/slot_refill.h"
#include "gameplay/spline_character.h"
#include "gameplay/track_reach.h"
#include "platform/physics/sphere_collider.h"
#include "platform/splines/spline.h"
#include "platform/splines/spline_follower.h"

namespace gameplay {

namespace {

// Plays a level's crowd ahead of time and reports what would leave it misplaced or stuck.
// CheckLevel gathers the controllers and members under the roots and runs one CrowdCheck per
// controller, all of them appending to one problem list. Run first tests the leader's spline, the
// slots that PlanSlots predicts, the starting place and the trail length. Only when these raise
// nothing new does it carry probes along the LeaderChain to the finish and then to the collector.
// That order matters, because the contact tests take their positions from the figures checked
// before them.
std::string PathOf(const engine::GameObject& object) {
    std::string path = object.Name();
    for (const engine::GameObject* p = object.Parent(); p; p = p->Parent())
        path = p->Name() + "/" + path;
    return path;
}

std::string PlaceOf(const engine::Component& component) {
    return PathOf(component.GetGameObject()) + ": " + component.TypeName();
}

// The slots the crowd hands out, in order, when every member of the level joins and none is
// lost (the crowd's own refills, played ahead of time).
struct SlotPlan {
    // Index n holds the slot of the member that joins as number n + 1, so the starting members
    // occupy the first entries.
    std::vector<Spot> slots;
    // The first slot (numbered from 1 in hand-out order) that stands on the place of an earlier
    // one, and that earlier one.
    int shared = 0;
    // Meaningful only while `shared` is not 0, and then smaller than it. Both count from 1, so
    // slot k is slots[k - 1].
    int sharedWith = 0;
};

// Repeats the hand-out on a generator of its own that takes over the three formation settings, so
// the scene's generator is not advanced. Each turn takes the front of the queue, refilling it by a
// batch once it is empty, and marks the spot as taken. No spot is given back. A member count of 0
// or less yields an empty plan.
SlotPlan PlanSlots(const PlayerSplineController& controller, const CrowdSpotGenerator& settings,
                   int members) {
    CrowdSpotGenerator generator;
    generator.queueLength = settings.queueLength;
    generator.forwardOffset = settings.forwardOffset;
    generator.rightOffset = settings.rightOffset;
    // A count of 0 or below becomes a batch of 1. CrowdTrailBound clamps the same way, and the two
    // must agree for its depth to cover the slots planned here.
    const int batch =
        std::clamp(controller.numberOfSlots, 1, PlayerSplineController::kMaxNumberOfSlots);
    SlotPlan plan;
    TakenSpots taken;
    CentreLineEnd centreLine;
    std::deque<Spot> available;
    // A negative count cast to size_t would ask for an enormous reservation, hence the floor at 0.
    plan.slots.reserve(static_cast<std::size_t>(std::max(members, 0)));
    for (int n = 0; n < members; ++n) {
        if (available.empty()) AppendFreeBatch(generator, batch, taken, centreLine, available);
        const Spot spot = available.front();
        available.pop_front();
        // The test has to come before taken.Add below, or each spot would clash with itself. Only
        // the first clash is kept: spots (1, 0), (2, 0), (1, 0) as forward and side offsets give
        // shared = 3 and sharedWith = 1.
        if (plan.shared == 0 && taken.IsPlaceTaken(spot.forwardOffset, spot.rightOffset)) {
            plan.shared = n + 1;
            for (std::size_t i = 0; i < plan.slots.size(); ++i)
                if (plan.slots[i].forwardOffset == spot.forwardOffset &&
                    plan.slots[i].rightOffset + 0.0f == spot.rightOffset + 0.0f) {
                    plan.sharedWith = static_cast<int>(i) + 1;
                    break;
                }
        }
        taken.Add(spot);
        plan.slots.push_back(spot);
    }
    return plan;
}

// The track the leader runs along: its first spline and, when its follower goes on from spline
// to spline, the ones that follow.
std::vector<const engine::Spline*> LeaderChain(const engine::SplineFollower& lead,
                                               engine::Spline& first) {
    std::vector<const engine::Spline*> chain;
    std::set<const engine::Spline*> seen;
    // The insert fails on a spline already visited, so a looping track ends the walk: A to B and
    // back to A gives the chain A, B.
    for (engine::Spline* s = &first; s && seen.insert(s).second; s = s->NextSpline()) {
        s->EnsureBuilt();
        chain.push_back(s);
        // The spline is already in the chain here, so a follower with another end behaviour still
        // gets a chain of one, and the callers may use chain.back() freely.
        if (lead.EndBehaviour() != engine::SplineEndBehaviour::NextSpline) break;
    }
    return chain;
}

// The enabled trigger colliders of the active objects of the scene that satisfy `accept`.
template <class Accept>
std::vector<const engine::Collider*> Triggers(
    const std::vector<std::unique_ptr<engine::GameObject>>& roots, Accept accept) {
    // The pointers belong to the scene's objects and are valid only as long as those live.
    std::vector<const engine::Collider*> found;
    for (const auto& root : roots)
        for (engine::Collider* c : ComponentsInActiveTree<engine::Collider>(*root))
            if (c->Enabled() && c->IsTrigger() && accept(*c)) found.push_back(c);
    return found;
}

std::string Where(const engine::GameObject& object) {
    const glm::vec3 p = object.GetTransform().Position();
    return fmt::format("'{}' at ({:g}, {:g}, {:g})", PathOf(object), p.x, p.y, p.z);
}

// Keeps the collider beside its probe because the probe describes the shape to carry along the
// track, while LayersMeet needs the collider itself.
struct Body {
    TrackProbe probe;
    const engine::Collider* collider = nullptr;
};

// The member's body: a collider tagged "Animal" on a direct child, as the collector looks for.
std::optional<Body> BodyOf(const SplineCharacter& member) {
    // Returns the first match in child order. A tagged child without a collider does not end the
    // search, and grandchildren are not looked at. The probe is taken relative to the member's own
    // object, the one that stands on the slot.
    const engine::GameObject& object = member.GetGameObject();
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        const engine::GameObject& child = object.Child(i);
        if (!child.CompareTag("Animal")) continue;
        for (std::size_t k = 0; k < child.ComponentCount(); ++k)
            if (auto* c = dynamic_cast<const engine::Collider*>(child.ComponentAt(k)))
                return Body{ProbeOf(*c, object), c};
    }
    return std::nullopt;
}

// Checks one controller's crowd. It holds references only, so the roots, the member list and the
// problem list must outlive it; CheckLevel uses it as a temporary for a single Run.
class CrowdCheck {
public:
    CrowdCheck(const std::vector<std::unique_ptr<engine::GameObject>>& roots,
               const PlayerSplineController& controller, const std::vector<SplineCharacter*>& all,
               std::vector<LevelProblem>& problems)
        : roots_(roots), controller_(controller), all_(all), problems_(problems) {}

    // Runs the checks in order of dependence. A spline without length or a shared slot ends the
    // run at once, while the start and trail checks can both report before the run stops.
    void Run() {
        const engine::SplineFollower* lead = controller_.splineController.Get();
        const CrowdSpotGenerator* generator = controller_.spotGenerator.Get();
        engine::Spline* first = lead ? lead->CurrentSpline() : nullptr;
        // A crowd without its parts is reported by its own authoring step.
        if (!first || !generator || !controller_.flockContainer) return;
        place_ = PlaceOf(controller_);
        // The list may already hold another controller's problems, so this crowd's success is
        // judged by whether the count has grown, not by whether the list is empty.
        const std::size_t reported = problems_.size();
        first->EnsureBuilt();
        // Written as a negated comparison so that a NaN length is reported too.
        if (!(first->Length() > 0.0f)) {
            Report(place_, fmt::format("the leader's spline '{}' has no length (no points, one "
                                       "point, or all its points in one place): the whole crowd "
                                       "would stand on one point; give the spline a length",
                                       first->GetGameObject().Name()));
            return;
        }
        const int starting = static_cast<int>(
            ComponentsInActiveTree<SplineCharacter>(*controller_.flockContainer).size());
        // Counts inactive members as well, since all_ ignores the active state while the starting
        // count does not. The larger number also covers a container whose members are not under
        // the checked roots.
        const int members = std::max(static_cast<int>(all_.size()), starting);
        const SlotPlan plan = PlanSlots(controller_, *generator, members);
        if (plan.shared != 0) {
            const Spot& s = plan.slots[static_cast<std::size_t>(plan.shared - 1)];
            Report(PlaceOf(*generator),
                   fmt::format("member {} of the crowd would take the place of member {} ({:g} "
                               "behind the leader, {:g} to the side): with a row spacing "
                               "(forwardOffset) of {:g} and a column spacing (rightOffset) of "
                               "{:g}, members share places; space the rows and the columns",
                               plan.shared, plan.sharedWith, s.forwardOffset, s.rightOffset,
                               generator->forwardOffset, generator->rightOffset));
            return;
        }

        // The follower clamps its place onto the spline when it starts.
        const float start = std::clamp(lead->Position(), 0.0f, first->Length());
        // Over the starting members, startDepth becomes the largest forward offset and front the
        // smallest: offsets 1, 1, 2.5 give 2.5 and 1. The first member sets front outright,
        // because its initial 0 would otherwise win over every positive offset.
        float startDepth = 0.0f;
        float front = 0.0f;
        for (int i = 0; i < starting && i < members; ++i) {
            const float offset = plan.slots[static_cast<std::size_t>(i)].forwardOffset;
            startDepth = std::max(startDepth, offset);
            front = i == 0 ? offset : std::min(front, offset);
        }
        // The small tolerance lets a leader placed exactly at the deepest offset pass despite
        // rounding. With a depth of 2.5, a start of 2.5 passes and a start of 2 is reported.
        if (start < startDepth - 1e-3f)
            Report(place_,
                   fmt::format("the leader starts {:.2f} units into spline '{}', but its starting "
                               "members stand up to {:.2f} units behind it: the back ones would "
                               "stand off the track; start the leader further along",
                               start, first->GetGameObject().Name(), startDepth));

        const std::vector<const engine::Spline*> chain = LeaderChain(*lead, *first);
        const float trail = CrowdTrailBound(controller_, members);
        // The bounds leave out the first and the last spline. A chain of three tests only its
        // middle one, and a chain of one or two tests none.
        for (std::size_t i = 1; i + 1 < chain.size(); ++i) {
            if (chain[i]->Length() >= trail) continue;
            Report(
                place_,
                fmt::format("spline '{}' is {:.1f} units long, shorter than the crowd can "
                            "trail its leader ({:.1f} units with up to {} members): a member "
                            "could fall more than one spline behind; make the spline longer",
                            chain[i]->GetGameObject().Name(), chain[i]->Length(), trail, members));
        }
        if (problems_.size() != reported) return;

        // The contact place found here is where the collector check starts, so without a finish
        // there is nothing to go on from.
        const std::optional<float> finish = CheckFinish(*lead, chain, start, front);
        if (!finish) return;
        CheckCollector(chain, *finish, plan, *generator);
    }

private:
    void Report(std::string place, std::string message) {
        problems_.push_back(LevelProblem{std::move(place), std::move(message)});
    }

    // The leader's trigger sphere, which the crowd holds at its front member, along the track
    // from the leader's start: where it first meets the finish.
    std::optional<float> CheckFinish(const engine::SplineFollower& lead,
                                     const std::vector<const engine::Spline*>& chain, float start,
                                     float front) {
        // Without a sphere there is nothing to carry. The empty result ends Run without a report.
        const engine::SphereCollider* sphere = controller_.playerCollider.Get();
        if (!sphere) return std::nullopt;
        const std::vector<const engine::Collider*> finishes =
            Triggers(roots_, [sphere](const engine::Collider& c) {
                return c.CompareTag("Finish") && LayersMeet(c, *sphere);
            });
        // The sphere sits `front` units behind the leader, hence the negative z: with scale 1 and
        // front 1.5 the centre is (0, 0, -1.5). The object's world scale applies to both that
        // offset and the radius.
        const engine::Transform& t = sphere->GetTransform();
        const glm::vec3 scale = t.LossyScale();
        TrackProbe probe;
        probe.side = lead.Offset();
        probe.centre = scale * glm::vec3(0.0f, 0.0f, -front);
        probe.radius = sphere->WorldShape(scale).dims.x;
        std::optional<float> reached = FirstContact(chain, start, probe, finishes);
        if (reached) return reached;
        // Two different mistakes end here: no finish trigger the sphere could meet, or a track
        // that never brings the sphere to one. The message tells the author which to mend.
        const engine::Spline& last = *chain.back();
        if (finishes.empty()) {
            Report(place_,
                   "the level has no trigger that the leader's trigger sphere can meet on "
                   "an object tagged Finish: the crowd could never finish; add the "
                   "finish line");
        } else {
            Report(place_,
                   fmt::format("the track ends {:.1f} units into spline '{}' before the crowd "
                               "meets the finish {}: the crowd would stand at the end of the "
                               "track for ever; make the track run through the finish",
                               last.Length(), last.GetGameObject().Name(),
                               Where(finishes.front()->GetGameObject())));
        }
        return std::nullopt;
    }

    // From where the leader meets the finish on, each member runs on along the track at its
    // slot's side offset: its body must meet a collector's trigger before the track ends.
    void CheckCollector(const std::vector<const engine::Spline*>& chain, float from,
                        const SlotPlan& plan, const CrowdSpotGenerator& generator) {
        // Unlike the finish, collectors are gathered without a layer test, because that depends on
        // the body and is made per body further down.
        std::vector<const engine::Collider*> collectors =
            Triggers(roots_, [](const engine::Collider& c) {
                return c.GetGameObject().GetComponent<AnimalCollector>() != nullptr;
            });
        if (collectors.empty()) {
            Report(place_,
                   "the level has no AnimalCollector with a trigger collider: the "
                   "crowd's members could never be collected; add the collector");
            return;
        }
        // One body of each shape and the side offsets of the slots.
        std::map<std::tuple<float, float, float, float>, Body> bodies;
        // Goes over all members of the level, including inactive ones that may join later. The
        // first one without a body ends the check.
        for (const SplineCharacter* member : all_) {
            std::optional<Body> body = BodyOf(*member);
            if (!body) {
                Report(PlaceOf(*member),
                       "the member has no collider tagged Animal on a child: the collector "
                       "could never take it, so the level could never end; give it its body");
                return;
            }
            const glm::vec3& c = body->probe.centre;
            // The key is the probe's centre and radius, and emplace keeps the first entry, so a
            // crowd of equal animals is swept along the track once instead of once per animal.
            bodies.emplace(std::make_tuple(c.x, c.y, c.z, body->probe.radius), *body);
        }
        std::set<float> sides;
        for (const Spot& s : plan.slots) sides.insert(s.rightOffset + 0.0f);
        // The widest sides first, so that a problem names the furthest slot out.
        std::vector<float> order(sides.begin(), sides.end());
        // The set delivers the sides in ascending order and the stable sort keeps that order among
        // equal distances: -1, 0, 1, 2 becomes 2, -1, 1, 0.
        std::stable_sort(order.begin(), order.end(),
                         [](float a, float b) { return std::fabs(a) > std::fabs(b); });
        for (const auto& [key, body] : bodies) {
            std::vector<const engine::Collider*> met;
            for (const engine::Collider* c : collectors)
                if (LayersMeet(*c, *body.collider)) met.push_back(c);
            const engine::Collider& collector = *collectors.front();
            // The body is tried first with its probe as BodyOf made it, before any slot's side is
            // applied. A miss here is blamed on the track; a miss only at some side, in the loop
            // below, is blamed on the formation's width.
            if (!FirstContact(chain, from, body.probe, met)) {
                const engine::Spline& last = *chain.back();
                Report(place_,
                       fmt::format("the track ends {:.1f} units into spline '{}' before the "
                                   "crowd's members meet the trigger of the collector {}: they "
                                   "would stand at the end of the track for ever; make the "
                                   "track run through the collector",
                                   last.Length(), last.GetGameObject().Name(),
                                   Where(collector.GetGameObject())));
                return;
            }
            for (float side : order) {
                // Works on a copy, so each side starts from the same body.
                TrackProbe probe = body.probe;
                probe.side = side;
                if (FirstContact(chain, from, probe, met)) continue;
                const glm::vec3 size =
                    2.0f * collector.WorldShape(collector.GetTransform().LossyScale()).dims;
                Report(
                    PlaceOf(generator),
                    fmt::format("members running {:g} units to the {} of the track's centre "
                                "line never meet the trigger of the collector {} ({:g} x {:g} "
                                "x {:g}): they would run past it and the level could never "
                                "end; keep the formation (queueLength {:g}, rightOffset {:g}, "
                                "up to {} members) within the collector",
                                std::fabs(side), side < 0.0f ? "left" : "right",
                                Where(collector.GetGameObject()), size.x, size.y, size.z,
                                generator.queueLength, generator.rightOffset, plan.slots.size()));
                return;
            }
        }
    }

    const std::vector<std::unique_ptr<engine::GameObject>>& roots_;
    const PlayerSplineController& controller_;
    const std::vector<SplineCharacter*>& all_;
    std::vector<LevelProblem>& problems_;
    std::string place_;
};

}  // namespace

// Bounds the depth from the settings alone, without planning slots. For 10 members, batches of 4,
// queueLength 3, spacing 1, delay 0.1 and speed 3: 4 batches, a centre line of 11 against side
// columns of 2.75, a start delay of 1.1, and so 11 + 3 * (1.1 + 0.5) = 15.8 units.
float CrowdTrailBound(const PlayerSplineController& controller, int members) {
    const CrowdSpotGenerator* generator = controller.spotGenerator.Get();
    if (!generator) return 0.0f;
    const float spacing = std::max(generator->forwardOffset, 0.0f);
    // A fractional queue length counts whole rows only, and at least one: 3.7 gives 3, and 0.4
    // gives 1.
    const float queue = std::max(std::floor(generator->queueLength), 1.0f);
    const int batch =
        std::clamp(controller.numberOfSlots, 1, PlayerSplineController::kMaxNumberOfSlots);
    // One batch more than the members fill: a refill leaves out the side slots that would
    // stand on places in use.
    const int batches = (std::max(members, 1) + batch - 1) / batch + 1;
    const float centreLine = (static_cast<float>(batches) * queue - 1.0f) * spacing;
    const float sideColumns = spacing * 0.75f + (queue - 1.0f) * spacing;
    const float deepest = std::max(centreLine, sideColumns);
    // The deepest row starts this much later than the front, and every row eases into the run.
    const float startDelay =
        spacing > 0.0f ? controller.moveDelayPerOffset * deepest / spacing : 0.0f;
    // Seconds of running at full speed allowed for the easing, added even when the start delay is
    // 0.
    const float easing = 0.5f;
    return deepest + controller.moveSpeed * (std::max(startDelay, 0.0f) + easing);
}

std::vector<LevelProblem> CheckLevel(
    const std::vector<std::unique_ptr<engine::GameObject>>& roots) {
    // Both lists are completed over all roots before any check runs, since a controller under one
    // root may gain members that lie under another. With several controllers, each is checked as
    // if every member joined it.
    std::vector<PlayerSplineController*> controllers;
    std::vector<SplineCharacter*> members;
    for (const auto& root : roots) {
        CollectInTree(*root, controllers);
        CollectInTree(*root, members);
    }
    std::vector<LevelProblem> problems;
    for (PlayerSplineController* c : controllers) CrowdCheck(roots, *c, members, problems).Run();
    return problems;
}

std::string Describe(const LevelProblem& problem) { return problem.place + ": " + problem.message; }

}  // namespace gameplay
