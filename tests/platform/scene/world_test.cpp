// Lifetime rules of the world: step order by execution rank, activation, deferred destruction
// and objects that survive scene loads.
#include "platform/scene/world.h"

#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "support/recorder.h"

using engine::GameObject;
using engine::Ref;
using engine::World;
using testing_support::Journal;
using testing_support::RankedRecorder;
using testing_support::Recorder;

namespace {

std::vector<std::string> Filter(const Journal& j, const std::string& step) {
    std::vector<std::string> out;
    for (const auto& e : j)
        if (e.size() > step.size() && e.compare(e.size() - step.size(), step.size(), step) == 0)
            out.push_back(e);
    return out;
}

}  // namespace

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
    EXPECT_EQ(j, (Journal{"game.Awake", "game.OnEnable", "level.Awake", "level.OnEnable",
                          "plain.Awake", "plain.OnEnable", "trigger.Awake", "trigger.OnEnable"}));
    j.clear();
    world.RunPendingStarts();
    EXPECT_EQ(j, (Journal{"game.Start", "level.Start", "plain.Start", "trigger.Start"}));
}

TEST(World, InactiveObjectsWaitForActivationAndDisabledComponentsAwakeWithoutEnable) {
    Journal j;
    World world;
    auto root = std::make_unique<GameObject>("root");
    GameObject& hidden = root->CreateChild("hidden");
    hidden.SetActive(false);
    hidden.AddComponent<Recorder>(&j, "hidden");
    auto& off = root->AddComponent<Recorder>(&j, "off");
    off.SetEnabled(false);
    world.Adopt(std::move(root));
    EXPECT_EQ(j, (Journal{"off.Awake"}));

    j.clear();
    hidden.SetActive(true);
    off.SetEnabled(true);
    EXPECT_EQ(j, (Journal{"hidden.Awake", "hidden.OnEnable", "off.OnEnable"}));
    world.RunPendingStarts();
    EXPECT_EQ(Filter(j, "Start").size(), 2u);
}

TEST(World, DeactivatingAParentDisablesTheSubtreeAndReactivatingEnablesWithoutSecondAwake) {
    Journal j;
    World world;
    GameObject& parent = world.CreateObject("parent");
    parent.CreateChild("child").AddComponent<Recorder>(&j, "child");
    world.RunPendingStarts();
    j.clear();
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
    Ref<GameObject> objRef(obj), childRef(child);
    Ref<Recorder> recRef(rec);
    j.clear();

    world.Destroy(obj);
    EXPECT_TRUE(objRef);  // still present until the end of the frame
    EXPECT_TRUE(obj.IsDestroyRequested());
    world.FlushDestroyed();
    EXPECT_FALSE(objRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(recRef);
    EXPECT_EQ(recRef, nullptr);
    EXPECT_THROW((void)recRef->Name(), engine::MissingReferenceError);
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
    auto& first = a.AddComponent<RankedRecorder<-10>>(&j, "first");
    auto& second = b.AddComponent<Recorder>(&j, "second");
    first.onUpdate = [&](Recorder&) { second.SetEnabled(false); };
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
    world.DestroySceneObjects();
    EXPECT_EQ(j, (Journal{"scene.OnDisable", "scene.OnDestroy"}));
    ASSERT_EQ(world.Roots().size(), 1u);
    EXPECT_EQ(world.Roots()[0]->Name(), "keep");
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
    mover.SetParent(&off);
    EXPECT_EQ(j, (Journal{"m.OnDisable"}));
    EXPECT_FLOAT_EQ(mover.GetTransform().Position().x, 1.0f);
    EXPECT_FLOAT_EQ(mover.GetTransform().LocalPosition().x, -9.0f);
    mover.SetParent(nullptr);
    EXPECT_EQ(j.back(), "m.OnEnable");
    EXPECT_EQ(world.Roots().size(), 2u);
    EXPECT_THROW(off.SetParent(&off), std::logic_error);
}

TEST(World, FindByPathAndTag) {
    World world;
    GameObject& canvas = world.CreateObject("Canvas");
    GameObject& title = canvas.CreateChild("Title");
    title.SetTag("Screen");
    canvas.CreateChild("Other").SetTag("Screen");
    EXPECT_EQ(world.Find("Canvas/Title"), &title);
    EXPECT_EQ(world.Find("/Canvas/Title"), &title);
    EXPECT_EQ(world.Find("Canvas/Missing"), nullptr);
    EXPECT_EQ(world.FindGameObjectsWithTag("Screen").size(), 2u);
    canvas.SetActive(false);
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
    roots.back()->AddComponent<Thrower>();
    roots.back()->AddComponent<Recorder>(&j, "good");
    world.AdoptAll(std::move(roots));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "boom"));
    EXPECT_EQ(j, (Journal{"good.Awake", "good.OnEnable"}));
}
