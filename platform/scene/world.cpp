// Lifetime rules of the live scene objects: activation order, deferred destruction, starts and
// the per-frame steps.
#include "platform/scene/world.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>

#include "platform/log/log.h"

namespace engine {

namespace {

// Owns the root objects and takes their components through Awake, OnEnable, Start, the per-frame
// steps, OnDisable and OnDestroy. Activation sorts components by execution order, wakes and
// enables them, puts them in the step lists and queues their starts; RunPendingStarts() then makes
// them eligible for the passes. Destroy() only marks and queues, and FlushDestroyed() does the
// work. Since a step can create, disable or destroy anything, the code works on snapshots of weak
// references, sets state flags before it calls a step, and checks them again afterwards.
void CollectAll(GameObject& root, std::vector<Ref<Component>>& out) {
    // Appends to `out` with each object ahead of its children. Inactive objects are included,
    // unlike in CollectActive().
    for (Component* c : root.Components()) out.emplace_back(c);
    for (GameObject* child : root.Children()) CollectAll(*child, out);
}

void EndSubscriptionsOfTree(GameObject& object) {
    object.EndSubscriptions();
    for (std::size_t i = 0; i < object.ChildCount(); ++i) EndSubscriptionsOfTree(object.Child(i));
}

void SortByExecutionOrder(std::vector<Ref<Component>>& list) {
    // The sort must be stable so that equal ranks keep their tree order: ranks 0, -5, 0 become -5
    // followed by the two zeros as they stood. A dead reference counts as rank 0, which keeps the
    // comparison consistent.
    std::stable_sort(list.begin(), list.end(),
                     [](const Ref<Component>& a, const Ref<Component>& b) {
                         int oa = a ? a->ExecutionOrder() : 0;
                         int ob = b ? b->ExecutionOrder() : 0;
                         return oa < ob;
                     });
}

// Guards a frame against starts that keep creating objects that start again.
constexpr int kMaxStartRounds = 64;

}  // namespace

// Logs the failure and returns, so the caller can go on with other components. `error` must hold
// an exception, because rethrowing is how its type and text are found.
void ReportStepFailure(Component& component, const char* step, const std::exception_ptr& error) {
    std::string what;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        what = "an exception that is not a std::exception";
    }
    Log::Error(fmt::format("{} of {} on '{}' failed: {}", step, component.TypeName(),
                           component.GetGameObject().Path(), what),
               &component.GetGameObject());
}

World::World() = default;

// Runs while the members are still alive, so the steps called during shutdown can still use the
// world's lists and queues.
World::~World() { DestroyAll(); }

GameObject& World::CreateObject(std::string name) {
    return Adopt(std::make_unique<GameObject>(std::move(name)));
}

GameObject& World::Adopt(std::unique_ptr<GameObject> root) {
    if (!root) throw std::invalid_argument("Adopt: no object given");
    if (root->world_ || root->parent_)
        throw std::logic_error(
            fmt::format("Adopt: '{}' already belongs to a tree; only a tree built outside the "
                        "world can be adopted (move objects within the world with SetParent)",
                        root->Path()));
    // Taken before the move below, which leaves `root` null.
    GameObject& ref = *root;
    PutRoot(std::move(root));
    // The whole tree must know its world before activation, as an Awake may already use it.
    ref.SetWorldRecursive(this);
    if (ref.ActiveInHierarchy()) OnBecameActive(ref);
    return ref;
}

// Places all trees before any step runs and activates them as one batch, so execution order holds
// across trees: a component of rank -5 in the second tree wakes before one of rank 10 in the
// first. Null entries are skipped, whereas Adopt() throws on null.
void World::AdoptAll(std::vector<std::unique_ptr<GameObject>> roots) {
    std::vector<GameObject*> adopted;
    for (auto& root : roots) {
        if (!root) continue;
        if (root->world_ || root->parent_)
            throw std::logic_error(
                fmt::format("AdoptAll: '{}' already belongs to a tree; only trees built outside "
                            "the world can be adopted (move objects within the world with "
                            "SetParent)",
                            root->Path()));
        adopted.push_back(root.get());
        PutRoot(std::move(root));
    }
    std::vector<Ref<Component>> components;
    for (GameObject* r : adopted) {
        r->SetWorldRecursive(this);
        auto active = CollectActive(*r);
        components.insert(components.end(), active.begin(), active.end());
    }
    Activate(std::move(components));
}

std::unique_ptr<GameObject> World::TakeRoot(GameObject& root) {
    for (auto it = roots_.begin(); it != roots_.end(); ++it) {
        if (it->get() == &root) {
            // Ownership leaves the slot before the erase, which would otherwise delete the object.
            // The other roots keep their order.
            std::unique_ptr<GameObject> owned = std::move(*it);
            roots_.erase(it);
            return owned;
        }
    }
    return nullptr;
}

void World::PutRoot(std::unique_ptr<GameObject> root) {
    root->parent_ = nullptr;
    roots_.push_back(std::move(root));
}

// Expects a root of this world: for any other object the result is 0, the same as for the first
// root.
int World::RootIndex(const GameObject& root) const {
    for (std::size_t i = 0; i < roots_.size(); ++i)
        if (roots_[i].get() == &root) return static_cast<int>(i);
    return 0;
}

// The object stays in the tree and keeps working until FlushDestroyed(). The mark makes a repeated
// request do nothing, so an object is queued once.
void World::Destroy(GameObject& object) {
    if (object.IsDestroyRequested()) return;
    object.MarkDestroyRequested();
    pendingObjectDestroy_.emplace_back(&object);
}

void World::Destroy(Component& component) {
    if (component.IsDestroyRequested()) return;
    component.MarkDestroyRequested();
    pendingComponentDestroy_.emplace_back(&component);
}

void World::FlushDestroyed() {
    // The steps run here may ask for more destruction, so this repeats until both queues stay
    // empty.
    while (!pendingComponentDestroy_.empty() || !pendingObjectDestroy_.empty()) {
        // The queue is moved out first, since a request made by a step would append to it during
        // the loop.
        auto components = std::move(pendingComponentDestroy_);
        pendingComponentDestroy_.clear();
        for (auto& ref : components) {
            Component* c = ref.Get();
            if (!c || c->destroyed_) continue;
            TeardownComponent(*c);
            // Deleted at the end of this turn, after its OnDisable and OnDestroy have run.
            std::unique_ptr<Component> owned = c->owner_->DetachComponent(*c);
        }
        auto objects = std::move(pendingObjectDestroy_);
        pendingObjectDestroy_.clear();
        std::vector<GameObject*> roots;
        for (auto& ref : objects)
            if (GameObject* o = ref.Get()) roots.push_back(o);
        // All objects go in one batch, so every tree is disabled before the first OnDestroy of the
        // batch.
        if (!roots.empty()) Teardown(roots);
    }
}

// From here on the component is gone for the frame's lists and for the subscriptions bound to
// it, though its object still holds it until its destruction step has run.
void World::BeginDestructionStep(Component& c) {
    c.destroyed_ = true;
    c.EndSubscriptions();
    // Does not wait for a running pass to end, as LeaveStepLists() would: the lists hold plain
    // pointers and the component is about to be deleted.
    LeaveStepListsNow(c);
    if (onRoutinesOwnerStopped) onRoutinesOwnerStopped(c);
}

void World::TeardownComponent(Component& c) {
    Ref<Component> ref(&c);
    if (c.enabledState_) DisableStep(c);
    // OnDisable may itself have caused this component to be torn down or deleted.
    if (!ref || c.destroyed_) return;
    BeginDestructionStep(c);
    // A component that never woke gets no OnDestroy.
    if (c.awoken_) RunStep(c, "OnDestroy", [&] { c.OnDestroy(); });
}

// Works in phases over all trees: disable, end subscriptions, run OnDestroy, delete. Steps can
// thus still reach the other objects being destroyed. If a parent and its child are both in
// `roots`, the child's components are collected twice, and the state flags and weak references
// make the second visit do nothing.
void World::Teardown(const std::vector<GameObject*>& roots) {
    std::vector<Ref<GameObject>> rootRefs;
    std::vector<Ref<Component>> components;
    for (GameObject* r : roots) {
        rootRefs.emplace_back(r);
        r->MarkDestroyRequested();
        CollectAll(*r, components);
    }
    for (auto& ref : components)
        if (Component* c = ref.Get(); c && c->enabledState_) DisableStep(*c);
    // The objects' subscriptions end before any destruction step of the trees runs.
    for (auto& ref : rootRefs)
        if (GameObject* r = ref.Get()) EndSubscriptionsOfTree(*r);
    for (auto& ref : components) {
        Component* c = ref.Get();
        if (!c || c->destroyed_) continue;
        BeginDestructionStep(*c);
        if (c->awoken_) RunStep(*c, "OnDestroy", [&] { c->OnDestroy(); });
    }
    for (auto& ref : rootRefs) {
        GameObject* r = ref.Get();
        if (!r) continue;
        std::unique_ptr<GameObject> owned = r->parent_ ? r->parent_->DetachChild(*r) : TakeRoot(*r);
        // `owned` is deleted here, with its children and components.
    }
    // The deleted roots now read as null, so their entries are dropped.
    persistent_.erase(std::remove_if(persistent_.begin(), persistent_.end(),
                                     [](const Ref<GameObject>& r) { return !r; }),
                      persistent_.end());
}

// Persistence is recorded for the root and so covers its whole tree.
void World::DontDestroyOnLoad(GameObject& object) {
    GameObject& root = object.Root();
    if (!IsPersistent(root)) persistent_.emplace_back(&root);
}

// Judged by the current root: a child moved out of a persistent tree to become a root of its own
// is no longer persistent.
bool World::IsPersistent(const GameObject& object) const {
    const GameObject* root = &object;
    while (root->Parent()) root = root->Parent();
    for (const auto& r : persistent_)
        if (r.Get() == root) return true;
    return false;
}

void World::DestroySceneObjects() {
    // Gathered first because Teardown() removes entries from roots_. Roots that steps create
    // meanwhile are not in this list and stay.
    std::vector<GameObject*> doomed;
    for (const auto& r : roots_)
        if (!IsPersistent(*r)) doomed.push_back(r.get());
    Teardown(doomed);
    FlushDestroyed();
}

void World::DestroyAll() {
    // A step that calls this again during the teardown returns here at once.
    if (tearingDown_) return;
    tearingDown_ = true;
    // Steps that run during shutdown may create or destroy more objects; repeat until empty.
    for (int round = 0; round < 8 && !roots_.empty(); ++round) {
        persistent_.clear();
        Teardown(Roots());
        FlushDestroyed();
    }
    // Whatever is left after eight rounds is deleted without another Teardown().
    roots_.clear();
    tearingDown_ = false;
}

// Returns a copy, so a caller can walk it while roots are added or removed.
std::vector<GameObject*> World::Roots() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (const auto& r : roots_) out.push_back(r.get());
    return out;
}

GameObject* World::Find(std::string_view path) const {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    std::size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    // Root names need not be unique: for "/A/B", a root A without a B is passed over and the next
    // A is tried.
    for (const auto& r : roots_) {
        if (r->Name() != first) continue;
        if (slash == std::string_view::npos) return r.get();
        if (GameObject* found = r->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        // An inactive object hides its whole subtree from the search.
        if (!o.ActiveInHierarchy()) return;
        if (o.CompareTag(tag)) out.push_back(&o);
        for (GameObject* c : o.Children()) walk(*c);
    };
    for (const auto& r : roots_) walk(*r);
    return out;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    // Collects every match and takes the first in tree order, so the cost is a full walk even if
    // the first root matches.
    auto all = FindGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

// Visits a snapshot that includes disabled and inactive components. Those deleted by an earlier
// call are skipped, and those created meanwhile are not visited.
void World::ForEachComponent(const std::function<void(Component&)>& fn) const {
    std::vector<Ref<Component>> all;
    for (const auto& r : roots_) CollectAll(*r, all);
    for (auto& ref : all)
        if (Component* c = ref.Get()) fn(*c);
}

std::vector<Ref<Component>> World::CollectActive(GameObject& root) const {
    std::vector<Ref<Component>> out;
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        if (!o.ActiveInHierarchy()) return;
        for (Component* c : o.Components()) out.emplace_back(c);
        for (GameObject* child : o.Children()) walk(*child);
    };
    walk(root);
    return out;
}

// Each component gets Awake and OnEnable before the next one's turn, so a low rank is already
// enabled when a higher rank wakes.
void World::Activate(std::vector<Ref<Component>> components) {
    SortByExecutionOrder(components);
    for (auto& ref : components) {
        Component* c = ref.Get();
        if (!c || c->destroyed_ || !c->owner_->ActiveInHierarchy()) continue;
        if (!c->awoken_) {
            // Set before the call, so an Awake that triggers another activation does not run
            // twice.
            c->awoken_ = true;
            RunStep(*c, "Awake", [&] { c->Awake(); });
            if (!ref) continue;
        }
        // Checked again because Awake may have disabled the component or deactivated its object.
        // enabled_ is the requested state, while enabledState_ tells whether the enable step has
        // been taken.
        if (c->enabled_ && !c->enabledState_ && !c->destroyed_ && c->owner_->ActiveInHierarchy())
            EnableStep(*c);
    }
}

// State, lists and start queue are set before OnEnable, so an OnEnable that disables its own
// component finds everything in place for DisableStep() to undo.
void World::EnableStep(Component& c) {
    c.enabledState_ = true;
    JoinStepLists(c);
    // A component disabled and enabled again before its start is queued twice; RunPendingStarts()
    // skips the second entry through started_.
    if (!c.started_) AddPendingStart(c);
    RunStep(c, "OnEnable", [&] { c.OnEnable(); });
}

void World::DisableStep(Component& c) {
    c.enabledState_ = false;
    LeaveStepLists(c);
    RunStep(c, "OnDisable", [&] { c.OnDisable(); });
}

void World::AddPendingStart(Component& c) {
    const int rank = c.ExecutionOrder();
    // Queues are kept sorted by rank, with one queue per rank. With ranks -5, 0 and 10 present,
    // rank 3 gets a new queue in front of 10. Within a rank, components start in the order they
    // were enabled.
    auto at = std::lower_bound(pendingStart_.begin(), pendingStart_.end(), rank,
                               [](const StartQueue& q, int r) { return q.rank < r; });
    if (at == pendingStart_.end() || at->rank != rank) at = pendingStart_.insert(at, {rank, {}});
    at->components.emplace_back(&c);
    ++pendingStartCount_;
}

void World::JoinStepLists(Component& c) {
    // Add() ignores a component that is still listed, so one disabled and enabled again within a
    // pass keeps its old place.
    if (c.frameSteps_ & kUpdateStep) updateList_.Add(c);
    if (c.frameSteps_ & kLateUpdateStep) lateUpdateList_.Add(c);
    if (c.frameSteps_ & kGuiStep) guiList_.Add(c);
}

void World::LeaveStepLists(Component& c) {
    if (!c.IsInStepLists()) return;
    // During a pass the entry stays until the pass ends: enabled again before its turn, the
    // component is still visited, as it was listed when the pass began.
    if (passDepth_ > 0)
        leavingAfterPass_.emplace_back(&c);
    else
        LeaveStepListsNow(c);
}

void World::LeaveStepListsNow(Component& c) {
    if (!c.IsInStepLists()) return;
    updateList_.Remove(c);
    lateUpdateList_.Remove(c);
    guiList_.Remove(c);
}

// Leaves a null hole even in the middle of a pass, so the pass does not touch a deleted component.
void World::OnComponentDeleted(Component& c) { LeaveStepListsNow(c); }

void World::OnBecameActive(GameObject& object) { Activate(CollectActive(object)); }

void World::OnBecameInactive(GameObject& object) {
    std::vector<Ref<Component>> all;
    // CollectActive() would stop at the object, which is inactive by now.
    CollectAll(object, all);
    for (auto& ref : all) {
        Component* c = ref.Get();
        if (!c) continue;
        // Reported for disabled components too, whereas switching off a single component in
        // OnComponentEnabledChanged() does not report it.
        if (onRoutinesOwnerStopped) onRoutinesOwnerStopped(*c);
        if (c->enabledState_) DisableStep(*c);
    }
}

void World::OnComponentAdded(Component& component) {
    // On an inactive object nothing happens yet; Awake comes when the object becomes active.
    if (component.owner_->ActiveInHierarchy()) Activate({Ref<Component>(&component)});
}

void World::OnComponentEnabledChanged(Component& c) {
    if (c.destroyed_ || !c.owner_->ActiveInHierarchy()) return;
    if (c.enabled_) {
        if (!c.awoken_) {
            Activate({Ref<Component>(&c)});
            return;
        }
        if (!c.enabledState_) EnableStep(c);
    } else if (c.enabledState_) {
        DisableStep(c);
    }
}

void World::RunPendingStarts() {
    if (startsRunning_) return;  // a start that asks for the starts: they are running
    startsRunning_ = true;
    // If one Start creates an object whose Start creates another, that takes three rounds. Rank
    // order holds within a round, so a rank -5 component queued during a round starts after that
    // round's rank 10. Starts left after the last round stay queued for the next call.
    for (int round = 0; round < kMaxStartRounds && pendingStartCount_ > 0; ++round) {
        // Starts asked for during this round wait for the next one. The two sets of queues
        // trade places, so their storage is reused from round to round.
        startBatch_.swap(pendingStart_);
        pendingStartCount_ = 0;
        for (StartQueue& queue : startBatch_) {
            for (Ref<Component>& ref : queue.components) {
                Component* c = ref.Get();
                // A component disabled since it was queued is dropped here. As started_ is still
                // false, enabling it queues it again.
                if (!c || c->started_ || c->destroyed_ || !c->enabledState_) continue;
                c->started_ = true;
                RunStep(*c, "Start", [&] { c->Start(); });
            }
            // Must be empty before the next swap makes it the pending set. The entry for the rank
            // and its storage remain.
            queue.components.clear();
        }
    }
    startsRunning_ = false;
}

// Refuses to run a list inside its own pass, but a pass over another list may nest. passDepth_
// counts across all lists, so postponed removals wait for the outermost pass.
template <class Call>
void World::RunPass(StepList& list, const char* step, Call call) {
    if (list.Running()) {
        Log::Error(
            fmt::format("{} pass asked for while it runs: a component step may not run the "
                        "frame's passes, the runtime does",
                        step));
        return;
    }
    struct Depth {
        World& world;
        explicit Depth(World& w) : world(w) { ++world.passDepth_; }
        // A destructor, so the depth is restored even if the pass throws. It runs after list.Run()
        // has returned, when the list is no longer running and removals may compact it.
        ~Depth() {
            if (--world.passDepth_ == 0) world.EndPass();
        }
        Depth(const Depth&) = delete;
        Depth& operator=(const Depth&) = delete;
    } depth(*this);
    list.Run([&](Component& c) {
        // Disabled components can still be listed during a pass, and newly enabled ones are listed
        // before their Start, so both are filtered out here.
        if (c.enabledState_ && c.started_) RunStep(c, step, [&] { call(c); });
    });
}

void World::EndPass() {
    for (auto& ref : leavingAfterPass_)
        if (Component* c = ref.Get(); c && !c->enabledState_) LeaveStepListsNow(*c);
    leavingAfterPass_.clear();
}

// Does not run pending starts, so RunPendingStarts() must come first for newly enabled components
// to be updated in the same frame.
void World::RunUpdate() {
    RunPass(updateList_, "Update", [](Component& c) { c.Update(); });
}

void World::RunLateUpdate() {
    RunPass(lateUpdateList_, "LateUpdate", [](Component& c) { c.LateUpdate(); });
}

void World::RunGui(DebugGui& gui) {
    RunPass(guiList_, "OnGUI", [&gui](Component& c) { c.OnGUI(gui); });
}

}  // namespace engine
