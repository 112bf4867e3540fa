// Lifetime rules of the world: step order by execution rank, activation, deferred destruction
// and objects that survive scene loads.
#include "platform/scene/world.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/ui/debug_gui.h"
#include "support/recorder.h"

using engine::GameObject;
using engine::Ref;
using engine::World;
using testing_support::Journal;
using testing_support::RankedRecorder;
using testing_support::Recorder;

namespace {

// Matches on the end of an entry, so "Start" finds "hidden.Start", and "Update" would also find
// "x.LateUpdate". An entry must be longer than `step`: this keeps the subtraction of sizes from
// wrapping below zero and drops an entry that is nothing but the step name.
std::vector<std::string> Filter(const Journal& j, const std::string& step) {
    std::vector<std::string> out;
    for (const auto& e : j)
        if (e.size() > step.size() && e.compare(e.size() - step.size(), step.size(), step) == 0)
            out.push_back(e);
    return out;
}

}  // namespace

// The roots are built so that rank runs against creation order: 32000 comes first, and the two
// negative ranks sit in the second root and its child. Waking one root after the other would put
// "trigger" and "plain" ahead of "game".
TEST(World, AdoptedSceneRunsAwakeAndEnableByRankAcrossRootsThenStartsByRank) {
    Journal j;
    World world;
    std::vector<std::unique_ptr<GameObject>> roots;
    roots.push_back(std::make_unique<GameObject>("a"));
    roots.back()->AddComponent<RankedRecorder<32000>>(&j, "trigger");
    roots.back()->AddComponent<Recorder>(&j, "plain");
    roots.push_back(std::make_unique<GameObject>("b"));
    roots.back()->AddComponent<RankedRecorder<-3000>>(&j, "game");
    roots.back()->CreateChild("c").AddComponent<RankedRecorder<-1500>>(&j, "level");

    world.AdoptAll(std::move(roots));
    // Awake and OnEnable come as a pair for one component before the next component gets its turn;
    // there is no separate pass of Awakes followed by one of OnEnables.
    EXPECT_EQ(j, (Journal{"game.Awake", "game.OnEnable", "level.Awake", "level.OnEnable",
                          "plain.Awake", "plain.OnEnable", "trigger.Awake", "trigger.OnEnable"}));
    j.clear();
    // Adopting queues the Starts without running them, which is why the journal held none above
    // and can be cleared in between.
    world.RunPendingStarts();
    EXPECT_EQ(j, (Journal{"game.Start", "level.Start", "plain.Start", "trigger.Start"}));
}

TEST(World, InactiveObjectsWaitForActivationAndDisabledComponentsAwakeWithoutEnable) {
    Journal j;
    World world;
    // The tree is put together outside the world, so none of the switches below runs a step. The
    // flags take effect when the world adopts the root.
    auto root = std::make_unique<GameObject>("root");
    GameObject& hidden = root->CreateChild("hidden");
    hidden.SetActive(false);
    hidden.AddComponent<Recorder>(&j, "hidden");
    auto& off = root->AddComponent<Recorder>(&j, "off");
    off.SetEnabled(false);
    world.Adopt(std::move(root));
    EXPECT_EQ(j, (Journal{"off.Awake"}));

    j.clear();
    // The first activation still owes the component its Awake. `off` had its Awake on adoption, so
    // enabling it gives OnEnable alone.
    hidden.SetActive(true);
    off.SetEnabled(true);
    EXPECT_EQ(j, (Journal{"hidden.Awake", "hidden.OnEnable", "off.OnEnable"}));
    world.RunPendingStarts();
    // Both owe a Start, although one awoke at adoption and the other at its later activation.
    EXPECT_EQ(Filter(j, "Start").size(), 2u);
}

namespace {

// Journals its Start and then runs `onStart`.
template <int Rank>
class StartJournal : public engine::Component {
public:
    // The rank belongs to the type, so each value of the template argument makes a separate
    // component type with its own place in the step order.
    static constexpr int kExecutionOrder = Rank;
    StartJournal(Journal* journal, std::string label)
        : journal_(journal), label_(std::move(label)) {}
    void Start() override {
        // The label goes in before the callback runs, so whatever the callback causes to be
        // journaled lands after it. A test may leave `onStart` empty; calling an empty
        // std::function would throw, hence the check.
        journal_->push_back(label_);
        if (onStart) onStart();
    }
    // Can be set after the component is added to an active object, because Start waits for
    // RunPendingStarts.
    std::function<void()> onStart;

private:
    // Not owned. The tests declare the journal before the world, so it is destroyed after the
    // components that write to it.
    Journal* journal_;
    std::string label_;
};

}  // namespace

TEST(World, StartsEnabledInterleavedAcrossRanksRunByRankThenInTheOrderEnabled) {
    // Members (rank 0) and their followers (rank 100) join one by one, as a crowd takes in
    // animals; a rank seen for the first time in between sorts before them.
    Journal j;
    World world;
    GameObject& crowd = world.CreateObject("crowd");
    std::vector<engine::Component*> waiting;
    for (int i = 0; i < 3; ++i) {
        GameObject& member = crowd.CreateChild("m" + std::to_string(i));
        auto& follower = member.AddComponent<StartJournal<100>>(&j, "f" + std::to_string(i));
        auto& script = member.AddComponent<StartJournal<0>>(&j, "m" + std::to_string(i));
        // Adding to an active object enables the component straight away. Switching both off takes
        // them out of the wait for Start, so the order of the later enabling is what counts, not
        // that of the adding.
        follower.SetEnabled(false);
        script.SetEnabled(false);
        waiting.push_back(&script);
        waiting.push_back(&follower);
    }
    world.RunPendingStarts();  // nothing enabled, nothing starts
    EXPECT_TRUE(j.empty());
    // The enabling order is m0, f0, m1, f1, m2, f2, with "early" of rank -5 joining after m1.
    // Sorting by rank gives early, then m0, m1, m2 at rank 0, then f0, f1, f2 at rank 100, each
    // group keeping its enabling order.
    for (std::size_t i = 0; i < waiting.size(); ++i) {
        waiting[i]->SetEnabled(true);
        if (i == 2) crowd.AddComponent<StartJournal<-5>>(&j, "early");
    }
    world.RunPendingStarts();
    EXPECT_EQ(j, (Journal{"early", "m0", "m1", "m2", "f0", "f1", "f2"}));
}

TEST(World, StartsAskedForDuringAStartRunInALaterRoundOfTheSameCall) {
    Journal j;
    World world;
    GameObject& root = world.CreateObject("root");
    auto& first = root.AddComponent<StartJournal<0>>(&j, "first");
    root.AddComponent<StartJournal<10>>(&j, "later");
    // Adds to the same object while the world is in the middle of its starts, so the list being
    // run must bear additions.
    first.onStart = [&] {
        // Of a lower rank than what still waits in this round, yet it starts after it.
        root.AddComponent<StartJournal<-10>>(&j, "made by first");
        root.AddComponent<StartJournal<0>>(&j, "also made by first");
    };
    world.RunPendingStarts();
    // The first round holds "first" (0) and "later" (10) and is finished before newcomers are
    // looked at. The second round then sorts its own two by rank: -10 before 0.
    EXPECT_EQ(j, (Journal{"first", "later", "made by first", "also made by first"}));
    j.clear();
    world.RunPendingStarts();
    EXPECT_TRUE(j.empty()) << "each starts once";
}

// Covers both moments at which a waiting component can vanish: before the round of starts begins,
// and inside the round by the hand of an earlier Start. The queue must not call through a pointer
// to either.
TEST(World, AComponentDeletedBeforeItsTurnToStartIsSkipped) {
    Journal j;
    World world;
    GameObject& gone = world.CreateObject("gone");
    gone.AddComponent<StartJournal<0>>(&j, "gone");
    world.Destroy(gone);
    world.FlushDestroyed();  // deleted while its Start waits
    GameObject& first = world.CreateObject("first");
    // All three share rank 0, so they start in the order they were enabled: first, victim, last.
    // That order lets the first one delete the second before its turn.
    auto& starter = first.AddComponent<StartJournal<0>>(&j, "first");
    GameObject& victim = world.CreateObject("victim");
    victim.AddComponent<StartJournal<0>>(&j, "victim");
    world.CreateObject("last").AddComponent<StartJournal<0>>(&j, "last");
    starter.onStart = [&] {
        // Deleted during the round of starts that holds it, before its turn.
        world.Destroy(victim);
        // Flushing inside the Start deletes the victim at once. Without this call it would merely
        // be marked, and the round would still hold a live component.
        world.FlushDestroyed();
    };
    world.RunPendingStarts();
    EXPECT_EQ(j, (Journal{"first", "last"}));
}

TEST(World, DeactivatingAParentDisablesTheSubtreeAndReactivatingEnablesWithoutSecondAwake) {
    Journal j;
    World world;
    GameObject& parent = world.CreateObject("parent");
    parent.CreateChild("child").AddComponent<Recorder>(&j, "child");
    // The first Start has to be over before the journal is cleared, or the last check could not
    // tell a second Start from a first one that was still owed.
    world.RunPendingStarts();
    j.clear();
    // The child's own flag is not touched; its component is disabled because an ancestor is now
    // inactive.
    parent.SetActive(false);
    EXPECT_EQ(j, (Journal{"child.OnDisable"}));
    parent.SetActive(false);  // no change, no step
    parent.SetActive(true);
    EXPECT_EQ(j, (Journal{"child.OnDisable", "child.OnEnable"}));
    world.RunPendingStarts();  // already started: no second Start
    EXPECT_EQ(j.size(), 2u);
}

TEST(World, DestructionIsDeferredAndHandlesReadAbsentAfterwards) {
    Journal j;
    World world;
    GameObject& obj = world.CreateObject("doomed");
    auto& rec = obj.AddComponent<Recorder>(&j, "rec");
    GameObject& child = obj.CreateChild("child");
    // The handles are taken while the objects live. One is to a child that is not named in the
    // Destroy call, to show that the subtree goes along with its root.
    Ref<GameObject> objRef(obj), childRef(child);
    Ref<Recorder> recRef(rec);
    j.clear();

    world.Destroy(obj);
    // Destroy marks the object and leaves it usable; the flush does the deleting. After that, the
    // plain references `obj`, `rec` and `child` dangle, and the checks go through the handles.
    EXPECT_TRUE(objRef);  // still present until the end of the frame
    EXPECT_TRUE(obj.IsDestroyRequested());
    world.FlushDestroyed();
    EXPECT_FALSE(objRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(recRef);
    EXPECT_EQ(recRef, nullptr);
    // Going through a dead handle throws instead of reaching freed memory. The cast to void
    // discards the result that is never produced.
    EXPECT_THROW((void)recRef->Name(), engine::MissingReferenceError);
    // The component was never started, yet it gets both steps: OnDestroy is owed to a component
    // that awoke, whether or not its Start ran.
    EXPECT_EQ(j, (Journal{"rec.OnDisable", "rec.OnDestroy"}));
    EXPECT_TRUE(world.Roots().empty());
}

TEST(World, DestroyingAComponentKeepsItsObject) {
    Journal j;
    World world;
    GameObject& obj = world.CreateObject("keeper");
    auto& a = obj.AddComponent<Recorder>(&j, "a");
    Ref<Recorder> aRef(a);
    world.Destroy(a);
    // The reference is still good here because nothing is deleted before the flush. The single
    // OnDestroy counted below shows that two requests make one destruction.
    world.Destroy(a);  // a second request is ignored
    world.FlushDestroyed();
    EXPECT_FALSE(aRef);
    EXPECT_EQ(obj.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(world.Roots().size(), 1u);
    EXPECT_EQ(Filter(j, "OnDestroy").size(), 1u);
}

TEST(World, ComponentsThatNeverAwokeGetNoDestructionStep) {
    Journal j;
    World world;
    GameObject& obj = world.CreateObject("never");
    // Must come before the component is added. On an active object the component would awake at
    // once and then be owed its OnDisable and OnDestroy.
    obj.SetActive(false);
    obj.AddComponent<Recorder>(&j, "sleeper");
    world.Destroy(obj);
    world.FlushDestroyed();
    EXPECT_TRUE(j.empty());
}

TEST(World, UpdateSkipsComponentsDestroyedOrDisabledEarlierInTheSameFrame) {
    Journal j;
    World world;
    GameObject& a = world.CreateObject("a");
    GameObject& b = world.CreateObject("b");
    // Rank -10 puts this component ahead of `second` in the pass, although they are on different
    // objects, so its callback acts before the other's turn.
    auto& first = a.AddComponent<RankedRecorder<-10>>(&j, "first");
    auto& second = b.AddComponent<Recorder>(&j, "second");
    first.onUpdate = [&](Recorder&) { second.SetEnabled(false); };
    // Runs before the update because a component that has not started gets no Update, and the
    // missing "second.Update" would then prove nothing.
    world.RunPendingStarts();
    j.clear();
    world.RunUpdate();
    EXPECT_EQ(j, (Journal{"first.Update", "second.OnDisable"}));
}

TEST(World, SceneObjectsGoOnLoadButPersistentRootsStay) {
    Journal j;
    World world;
    GameObject& keep = world.CreateObject("keep");
    keep.AddComponent<Recorder>(&j, "keep");
    GameObject& child = keep.CreateChild("child");
    world.DontDestroyOnLoad(child);  // marks the root
    world.CreateObject("scene").AddComponent<Recorder>(&j, "scene");
    j.clear();
    // Unlike Destroy, this deletes within the call: both destruction steps are in the journal with
    // no flush in between.
    world.DestroySceneObjects();
    EXPECT_EQ(j, (Journal{"scene.OnDisable", "scene.OnDestroy"}));
    ASSERT_EQ(world.Roots().size(), 1u);
    EXPECT_EQ(world.Roots()[0]->Name(), "keep");
    // The mark is kept for the whole tree, so asking about the child answers for its root.
    EXPECT_TRUE(world.IsPersistent(child));
}

TEST(World, SetParentMovesBetweenActiveAndInactiveBranches) {
    Journal j;
    World world;
    GameObject& off = world.CreateObject("off");
    off.SetActive(false);
    GameObject& mover = world.CreateObject("mover");
    mover.AddComponent<Recorder>(&j, "m");
    mover.GetTransform().SetLocalPosition({1, 2, 3});
    off.GetTransform().SetLocalPosition({10, 0, 0});
    j.clear();
    // The move keeps the world position and recomputes the local one: x stays 1 in the world, and
    // under a parent at 10 that makes 1 - 10 = -9. It also puts the object under an inactive
    // parent, which disables its component.
    mover.SetParent(&off);
    EXPECT_EQ(j, (Journal{"m.OnDisable"}));
    EXPECT_FLOAT_EQ(mover.GetTransform().Position().x, 1.0f);
    EXPECT_FLOAT_EQ(mover.GetTransform().LocalPosition().x, -9.0f);
    // A null parent makes the object a root of its world again. No inactive ancestor is left above
    // it, so the component is enabled.
    mover.SetParent(nullptr);
    EXPECT_EQ(j.back(), "m.OnEnable");
    EXPECT_EQ(world.Roots().size(), 2u);
    // An object cannot be its own parent: that would close a loop in the tree.
    EXPECT_THROW(off.SetParent(&off), std::logic_error);
}

// Objects outside a world belong to whoever holds them, so SetParent cannot take a parentless
// one: it refuses, naming the object, and leaves both objects as they were.
TEST(World, SetParentRefusesAnObjectOutsideAWorldThatHasNoParent) {
    auto held = std::make_unique<GameObject>("held");
    auto other = std::make_unique<GameObject>("other");
    try {
        // Passes a bare pointer while two unique_ptrs still own the objects. Had the parent taken
        // `held` as its child, the object would have two owners and be deleted twice.
        held->SetParent(other.get());
        FAIL() << "SetParent took an object its owner still holds";
    } catch (const std::logic_error& e) {
        // The quotes are part of the search, so the word "held" elsewhere in the text would not
        // satisfy it.
        EXPECT_NE(std::string(e.what()).find("'held'"), std::string::npos) << e.what();
    }
    EXPECT_EQ(held->Parent(), nullptr);
    EXPECT_TRUE(other->Children().empty());
    // One with a parent moves as usual.
    GameObject& child = other->CreateChild("child");
    auto third = std::make_unique<GameObject>("third");
    // This works without a world because the child is owned by its parent, and ownership can pass
    // from one parent to the other.
    child.SetParent(third.get());
    EXPECT_EQ(child.Parent(), third.get());
    EXPECT_TRUE(other->Children().empty());
}

TEST(World, FindByPathAndTag) {
    World world;
    GameObject& canvas = world.CreateObject("Canvas");
    GameObject& title = canvas.CreateChild("Title");
    title.SetTag("Screen");
    canvas.CreateChild("Other").SetTag("Screen");
    EXPECT_EQ(world.Find("Canvas/Title"), &title);
    // A leading slash makes no difference for a path that starts at a root.
    EXPECT_EQ(world.Find("/Canvas/Title"), &title);
    EXPECT_EQ(world.Find("Canvas/Missing"), nullptr);
    EXPECT_EQ(world.FindGameObjectsWithTag("Screen").size(), 2u);
    canvas.SetActive(false);
    // Tag search looks at whether an object is active in its tree: both tagged children keep their
    // own active flag, but their parent is off.
    EXPECT_EQ(world.FindWithTag("Screen"), nullptr);
}

TEST(World, AStepThatThrowsIsLoggedAndTheOthersRun) {
    struct Thrower : engine::Component {
        void Awake() override { throw std::runtime_error("boom"); }
    };
    Journal j;
    World world;
    engine::LogCapture log;
    std::vector<std::unique_ptr<GameObject>> roots;
    roots.push_back(std::make_unique<GameObject>("bad"));
    // The throwing component comes first on the same object, so the good one can journal its steps
    // only if the exception is stopped at the component that threw it.
    roots.back()->AddComponent<Thrower>();
    roots.back()->AddComponent<Recorder>(&j, "good");
    world.AdoptAll(std::move(roots));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "boom"));
    EXPECT_EQ(j, (Journal{"good.Awake", "good.OnEnable"}));
}

// --- Per-frame step lists -------------------------------------------------------------------

namespace {

// Journals the three per-frame steps, and runs `onUpdate` after noting its Update.
class FrameJournal : public engine::Component {
public:
    FrameJournal(Journal* journal, std::string label)
        : journal_(journal), label_(std::move(label)) {}
    void Start() override { journal_->push_back(label_ + ".Start"); }
    void Update() override {
        journal_->push_back(label_ + ".Update");
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { journal_->push_back(label_ + ".LateUpdate"); }
    void OnGUI(engine::DebugGui&) override { journal_->push_back(label_ + ".OnGUI"); }
    std::function<void()> onUpdate;

private:
    Journal* journal_;
    std::string label_;
};

template <int Rank>
class RankedFrameJournal : public FrameJournal {
public:
    static constexpr int kExecutionOrder = Rank;
    using FrameJournal::FrameJournal;
};

// One frame in the order the tests rely on. Starts run first, so a component enabled during a
// frame's updates gets its Start in the next frame. The flush comes last, so objects marked for
// destruction exist until all passes are over.
struct Frames {
    World world;
    engine::DebugGui gui;
    void Run() {
        world.RunPendingStarts();
        world.RunUpdate();
        world.RunLateUpdate();
        world.RunGui(gui);
        world.FlushDestroyed();
    }
};

}  // namespace

TEST(WorldFrame, AComponentEnabledDuringAnUpdatePassRunsItsStepsFromTheNextFrame) {
    Journal j;
    Frames f;
    auto& enabler = f.world.CreateObject("enabler").AddComponent<RankedFrameJournal<-10>>(&j, "e");
    GameObject& fresh = f.world.CreateObject("fresh");
    // Switched off before the component is added, so that the component is not enabled, and hence
    // not queued for Start, until the callback below activates the object.
    fresh.SetActive(false);
    fresh.AddComponent<FrameJournal>(&j, "fresh");  // never enabled yet: starts first
    auto& again = f.world.CreateObject("again").AddComponent<FrameJournal>(&j, "again");
    f.Run();  // `again` has started; now it is switched off
    again.SetEnabled(false);
    j.clear();

    // The order of these two lines fixes the order in the next frame: fresh, then again. The
    // callback then clears itself so that the second frame changes nothing.
    enabler.onUpdate = [&] {
        fresh.SetActive(true);
        again.SetEnabled(true);
        enabler.onUpdate = nullptr;
    };
    f.Run();
    EXPECT_EQ(j,
              (Journal{"e.Update", "e.LateUpdate", "again.LateUpdate", "e.OnGUI", "again.OnGUI"}))
        << "a started component enabled during the update pass joins from the next pass on; "
           "one that never started waits for its Start";
    j.clear();
    f.Run();
    EXPECT_EQ(j, (Journal{"fresh.Start", "e.Update", "fresh.Update", "again.Update", "e.LateUpdate",
                          "fresh.LateUpdate", "again.LateUpdate", "e.OnGUI", "fresh.OnGUI",
                          "again.OnGUI"}))
        << "both run after the enabler, in the order in which it enabled them";
}

TEST(WorldFrame, WithinARankComponentsRunInTheOrderTheyWereLastEnabled) {
    Journal j;
    Frames f;
    auto& a = f.world.CreateObject("a").AddComponent<Recorder>(&j, "a");
    f.world.CreateObject("b").AddComponent<Recorder>(&j, "b");
    f.world.CreateObject("early").AddComponent<RankedRecorder<-1>>(&j, "early");
    f.Run();
    // Switched between passes, `a` loses its place and joins the end of its rank, behind `b`. The
    // rank -1 component still goes ahead of both.
    a.SetEnabled(false);
    a.SetEnabled(true);
    j.clear();
    f.world.RunUpdate();
    EXPECT_EQ(j, (Journal{"early.Update", "b.Update", "a.Update"}))
        << "the rank comes first; within it, enabled again means last";
}

TEST(WorldFrame, AComponentDisabledAndEnabledAgainDuringAPassKeepsItsTurnAndPlace) {
    Journal j;
    Frames f;
    auto& first = f.world.CreateObject("first").AddComponent<Recorder>(&j, "first");
    auto& second = f.world.CreateObject("second").AddComponent<Recorder>(&j, "second");
    f.world.CreateObject("third").AddComponent<Recorder>(&j, "third");
    f.Run();
    // Here the switching happens inside the pass, before the turn of `second`. Its entry stays
    // where it is, so it runs once, ahead of `third`.
    first.onUpdate = [&](Recorder&) {
        second.SetEnabled(false);
        second.SetEnabled(true);
    };
    j.clear();
    f.world.RunUpdate();
    EXPECT_EQ(j, (Journal{"first.Update", "second.OnDisable", "second.OnEnable", "second.Update",
                          "third.Update"}));
    // The second pass runs without the callback to show that the old order lasts beyond the pass
    // in which the switching was done.
    first.onUpdate = nullptr;
    j.clear();
    f.world.RunUpdate();
    EXPECT_EQ(j, (Journal{"first.Update", "second.Update", "third.Update"}));
}

TEST(WorldFrame, AnUpdateThatTearsTheSceneDownAtOnceCallsNoDestroyedComponent) {
    Journal j;
    Frames f;
    auto& wrecker = f.world.CreateObject("wrecker").AddComponent<RankedRecorder<-5>>(&j, "w");
    f.world.CreateObject("victim").AddComponent<Recorder>(&j, "victim");
    f.world.CreateObject("victim2").AddComponent<FrameJournal>(&j, "victim2");
    f.Run();
    wrecker.onUpdate = [&](Recorder&) { f.world.DestroySceneObjects(); };
    j.clear();
    f.Run();  // the wrecker goes too, during its own Update
    // Every OnDisable comes before the first OnDestroy. The second victim journals neither of
    // these steps, so its part of the proof is that no "victim2.Update" appears.
    EXPECT_EQ(j, (Journal{"w.Update", "w.OnDisable", "victim.OnDisable", "w.OnDestroy",
                          "victim.OnDestroy"}));
    EXPECT_TRUE(f.world.Roots().empty());
    EXPECT_EQ(f.world.UpdateListSize(), 0u);
}

TEST(WorldFrame, StepsOverriddenThroughABaseOrOutOfReachAreCalledAndOthersAreNotListed) {
    // Three ways to relate to a step: overriding none, inheriting an override from a base, and
    // overriding in a protected section where outside code cannot name the member.
    struct Idle : engine::Component {};
    struct ThroughBase : Recorder {
        using Recorder::Recorder;
    };
    class Protected : public engine::Component {
    public:
        explicit Protected(int* calls) : calls_(calls) {}

    protected:
        void LateUpdate() override { ++*calls_; }

    private:
        int* calls_;
    };
    Journal j;
    int lateCalls = 0;
    Frames f;
    GameObject& obj = f.world.CreateObject("obj");
    obj.AddComponent<Idle>();
    obj.AddComponent<ThroughBase>(&j, "base");
    obj.AddComponent<Protected>(&lateCalls);
    f.Run();
    EXPECT_EQ(Filter(j, "Update"), (Journal{"base.Update"}));
    EXPECT_EQ(lateCalls, 1);
    // The one entry is the component that inherits its Update; the one in the late list is the
    // protected override. Nothing here overrides OnGUI, so that list is empty.
    EXPECT_EQ(f.world.UpdateListSize(), 1u);
    EXPECT_EQ(f.world.LateUpdateListSize(), 1u);
    EXPECT_EQ(f.world.GuiListSize(), 0u);

    // A component attached without its type takes part in every step.
    obj.AttachComponent(std::make_unique<Idle>(), 0);
    // Idle was in none of the lists when added by its type. Attached this way, it adds one to
    // each: 1 to 2, 1 to 2 and 0 to 1.
    EXPECT_EQ(f.world.UpdateListSize(), 2u);
    EXPECT_EQ(f.world.LateUpdateListSize(), 2u);
    EXPECT_EQ(f.world.GuiListSize(), 1u);
}

TEST(World, AFailedStepNamesTheStepTheComponentTypeAndTheObjectsPath) {
    struct Faulty : engine::Component {
        // Left unassigned on purpose, while `gone` will point to something deleted. The two must
        // give different messages, which tells a forgotten field from a stale one.
        Ref<Recorder> unset;
        Ref<Recorder> gone;
        void Start() override { (void)unset->Name(); }
        void Update() override { (void)gone->Name(); }
        void LateUpdate() override { throw 42; }  // not a std::exception: still caught
    };
    engine::LogCapture log;
    Journal j;
    Frames f;
    GameObject& panel = f.world.CreateObject("Canvas").CreateChild("Panel");
    auto& faulty = panel.AddComponent<Faulty>();
    auto& doomed = f.world.CreateObject("doomed").AddComponent<Recorder>(&j, "doomed");
    faulty.gone = doomed;
    f.world.Destroy(doomed);
    // The target has to be gone before the frame begins, so that the very first Update meets a
    // dead reference.
    f.world.FlushDestroyed();
    // One frame yields all three failures: a Start that throws does not keep the component from
    // its Update and LateUpdate.
    f.Run();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "Start of Faulty on 'Canvas/Panel' failed: this Recorder reference "
                             "is not set"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "Update of Faulty on 'Canvas/Panel' failed: the Recorder this "
                             "reference pointed to has been destroyed"));
    // A thrown int carries no text, so the check covers the step, the type and the path and leaves
    // the rest of the message open.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "LateUpdate of Faulty on 'Canvas/Panel'"));
    ASSERT_FALSE(log.Entries().empty());
    // The context of the entry is the object's own name, not the full path that the message gives.
    EXPECT_EQ(log.Entries().back().context, "Panel");
}
