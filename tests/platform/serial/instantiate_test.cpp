// Copies of object trees: deep copies through the field descriptions, references remapped
// inside the tree and kept outside it, and copies put into the live world.
#include "platform/serial/instantiate.h"

#include <gtest/gtest.h>

#include "platform/resources/resource_store.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/transform.h"
#include "test_components.h"

using engine::GameObject;
using serial_test::Mode;
using serial_test::Mover;
using serial_test::Spawner;
using serial_test::Steps;

namespace {

// Outside (Mover) and the tree Rig > Arm (Mover, disabled) > Hand (inactive); Rig's spawner
// refers into the tree and out of it.
struct Rig {
    // Members are built in declaration order, so each owner has to stay above the references taken
    // from it: outside before outsideMover, root before arm, arm before hand and armMover.
    GameObject outside{"Outside"};
    Mover& outsideMover = outside.AddComponent<Mover>();
    std::unique_ptr<GameObject> root = std::make_unique<GameObject>("Rig");
    GameObject& arm = root->CreateChild("Arm");
    GameObject& hand = arm.CreateChild("Hand");
    Mover& armMover = arm.AddComponent<Mover>();
    Spawner& spawner = root->AddComponent<Spawner>();

    Rig() {
        root->SetTag("Rig");
        root->GetTransform().SetLocalPosition({1, 2, 3});
        root->GetTransform().SetLocalEulerAngles({0, 45, 0});
        root->GetTransform().SetLocalScale(glm::vec3(3));
        hand.SetActive(false);
        hand.GetTransform().SetLocalPosition({0, 1, 0});
        armMover.speed = 7;
        armMover.mode = Mode::Hard;
        armMover.SetEnabled(false);
        spawner.count = 4;
        spawner.label = "rig";
        spawner.target = &arm;
        spawner.mover = &outsideMover;
        // The first waypoint points into the tree twice, at the root object itself and at a
        // component on Arm. The second points out of it and leaves its mover empty, so one list
        // covers remapped, kept and empty references.
        spawner.route = {serial_test::Waypoint{"in", root.get(), &armMover, 2},
                         serial_test::Waypoint{"out", &outside, {}, 3}};
        // The same three cases in a plain list of references: inside, outside and null.
        spawner.extras = {&hand, &outside, nullptr};
        spawner.onFire.calls = {engine::WiredCall{&hand, "GameObject.SetActive", true},
                                engine::WiredCall{&outside, "Mover.Restart", false}};
    }
};

}  // namespace

// No Runtime exists here. The registry alone is enough for a detached copy, but the component
// types must be registered before the call.
TEST(CloneDetached, CopiesTheTreeRemappingInnerReferencesAndKeepingOuterOnes) {
    engine::ComponentRegistry registry;
    serial_test::RegisterTestComponents(registry);
    Rig rig;
    std::unique_ptr<GameObject> copy = engine::CloneDetached(*rig.root, registry);

    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->IsInWorld());
    EXPECT_EQ(copy->Name(), "Rig");
    EXPECT_EQ(copy->Tag(), "Rig");
    EXPECT_EQ(copy->GetTransform().LocalPosition(), glm::vec3(1, 2, 3));
    // The rotation was set through Euler angles, so the expected value is read from the original
    // instead of being spelled out.
    EXPECT_EQ(copy->GetTransform().LocalRotation(), rig.root->GetTransform().LocalRotation());
    EXPECT_EQ(copy->GetTransform().LocalScale(), glm::vec3(3));
    ASSERT_EQ(copy->ChildCount(), 1u);
    GameObject& arm = copy->Child(0);
    ASSERT_EQ(arm.ChildCount(), 1u);
    GameObject& hand = arm.Child(0);
    // A different address shows that Arm was really copied and that the copy does not share its
    // child with the original.
    EXPECT_NE(&arm, &rig.arm);
    EXPECT_FALSE(hand.ActiveSelf());
    EXPECT_EQ(hand.GetTransform().LocalPosition(), glm::vec3(0, 1, 0));

    Mover* armMover = arm.GetComponent<Mover>();
    ASSERT_NE(armMover, nullptr);
    EXPECT_FALSE(armMover->Enabled());
    EXPECT_FLOAT_EQ(armMover->speed, 7.0f);
    EXPECT_EQ(armMover->mode, Mode::Hard);
    // The fixture sets no rank, so -100 comes with the Mover type and the copied component must
    // have it too.
    EXPECT_EQ(armMover->ExecutionOrder(), -100);

    Spawner* s = copy->GetComponent<Spawner>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->count, 4);
    EXPECT_EQ(s->label, "rig");
    EXPECT_EQ(s->target.Get(), &arm) << "inside the tree: the copy";
    EXPECT_EQ(s->mover.Get(), &rig.outsideMover) << "outside the tree: unchanged";
    // The size is asserted before the elements are read, so a short list ends the test instead of
    // being indexed past its end.
    ASSERT_EQ(s->route.size(), 2u);
    // The copied root counts as inside the tree as well. Both references of this waypoint sit in a
    // struct within a list, so remapping has to reach nested fields.
    EXPECT_EQ(s->route[0].target.Get(), copy.get());
    EXPECT_EQ(s->route[0].mover.Get(), armMover);
    EXPECT_EQ(s->route[1].target.Get(), &rig.outside);
    EXPECT_FALSE(s->route[1].mover);
    ASSERT_EQ(s->extras.size(), 3u);
    EXPECT_EQ(s->extras[0].Get(), &hand);
    EXPECT_EQ(s->extras[1].Get(), &rig.outside);
    // The null entry keeps its place: the list still has three elements and the last one is empty.
    EXPECT_FALSE(s->extras[2]);
    // Wired calls hold references too. Call 0 aims at Hand and moves to the copied Hand, while
    // call 1 aims at Outside and stays there.
    ASSERT_EQ(s->onFire.calls.size(), 2u);
    EXPECT_EQ(s->onFire.calls[0].target.Get(), &hand);
    EXPECT_TRUE(s->onFire.calls[0].boolArgument);
    EXPECT_EQ(s->onFire.calls[1].target.Get(), &rig.outside);

    // The copy is independent of the original.
    rig.spawner.route.clear();
    // The original speed drops from 7 to 1 and its route to no entries, while the copy must still
    // show 7 and two waypoints.
    rig.armMover.speed = 1;
    EXPECT_EQ(s->route.size(), 2u);
    EXPECT_FLOAT_EQ(armMover->speed, 7.0f);
}

// What counts as inside is the subtree passed in, not the tree it hangs in. With Arm copied, Rig
// is outside and the target stays on the original root, while Hand is inside and the reference
// moves to the copied child.
TEST(CloneDetached, ACopyOfAPartOfATreeKeepsReferencesToTheRestOfIt) {
    engine::ComponentRegistry registry;
    serial_test::RegisterTestComponents(registry);
    Rig rig;
    Spawner& armSpawner = rig.arm.AddComponent<Spawner>();
    armSpawner.target = rig.root.get();
    armSpawner.extras = {&rig.hand};
    auto copy = engine::CloneDetached(rig.arm, registry);
    Spawner* s = copy->GetComponent<Spawner>();
    EXPECT_EQ(s->target.Get(), rig.root.get());
    EXPECT_EQ(s->extras[0].Get(), &copy->Child(0));
}

TEST(CloneDetached, RefusesComponentTypesThatAreNotRegistered) {
    engine::ComponentRegistry registry;
    serial_test::RegisterTestComponents(registry);
    GameObject root("root");
    // The unregistered component sits on a child, so the refusal has to cover the whole tree and
    // not just the object passed in.
    root.CreateChild("child").AddComponent<serial_test::Stranger>();
    EXPECT_THROW(engine::CloneDetached(root, registry), std::invalid_argument);
}

// Instantiate is handed neither a registry nor a world, so the Runtime must be alive and its
// registry filled before the call.
TEST(Instantiate, TheCopyJoinsTheLiveWorldAndRunsItsSteps) {
    engine::Runtime rt(testing_support::Options());
    serial_test::RegisterTestComponents(rt.Components());
    Steps().clear();

    // The original is built outside the world and its components never wake, so the four steps
    // expected below can only come from the copy.
    GameObject original("Box");
    original.AddComponent<Mover>();
    original.CreateChild("Inner").AddComponent<Mover>();
    GameObject& copy = engine::Instantiate(original);
    EXPECT_TRUE(copy.IsInWorld());
    EXPECT_EQ(copy.Parent(), nullptr);
    // An object finishes both Awake and OnEnable before its child starts.
    EXPECT_EQ(Steps(), (std::vector<std::string>{"Awake Box", "OnEnable Box", "Awake Inner",
                                                 "OnEnable Inner"}));
    EXPECT_TRUE(copy.GetComponent<Mover>()->IsActiveAndEnabled());
    EXPECT_FALSE(original.GetComponent<Mover>()->Awoken());

    Steps().clear();
    GameObject& holder = rt.GetWorld().CreateObject("Holder");
    // The source is now a live object whose Mover has already woken. The new copy must still run
    // its own Awake, so that state may not carry over.
    GameObject& second = engine::Instantiate(copy, &holder);
    EXPECT_EQ(second.Parent(), &holder);
    EXPECT_EQ(holder.ChildCount(), 1u);
    EXPECT_EQ(Steps(), (std::vector<std::string>{"Awake Box", "OnEnable Box", "Awake Inner",
                                                 "OnEnable Inner"}));
}

TEST(Instantiate, TemplatesComeFromTheTemplatesFolderNextToTheResources) {
    engine::Runtime rt(testing_support::Options({.assets = serial_test::Fixtures() / "resources"}));
    serial_test::RegisterTestComponents(rt.Components());
    // The templates folder is a sibling of the configured one: a path ending in resources gives
    // the same path ending in templates.
    EXPECT_EQ(rt.Resources().TemplatesDir(), serial_test::Fixtures() / "templates");
    Steps().clear();

    GameObject& crate = engine::InstantiateTemplate("Crate");
    EXPECT_TRUE(crate.IsInWorld());
    EXPECT_EQ(crate.Name(), "Crate");
    EXPECT_EQ(crate.GetComponent<Spawner>()->target.Get(), &crate.Child(0));
    EXPECT_EQ(Steps(), (std::vector<std::string>{"Awake Lid", "OnEnable Lid"}));

    GameObject& parent = rt.GetWorld().CreateObject("Parent");
    GameObject& child = engine::InstantiateTemplate("Crate", &parent);
    EXPECT_EQ(child.Parent(), &parent);

    // The count is taken after Crate and Parent have joined, so an equal count afterwards shows
    // that the failed call left no half-built root behind.
    std::size_t roots = rt.GetWorld().Roots().size();
    EXPECT_THROW(engine::InstantiateTemplate("Ghost"), engine::SceneLoadError);
    EXPECT_EQ(rt.GetWorld().Roots().size(), roots);
}

TEST(CloneDetached, ACopyKeepsAnEnumValueThatNamesNoneOfItsValues) {
    engine::ComponentRegistry registry;
    serial_test::RegisterTestComponents(registry);
    GameObject original("Original");
    // An asset file with an unlisted mode is refused (the resource store tests use 9), but a copy
    // has to carry the number 7 over as it is.
    original.AddComponent<Mover>().mode = static_cast<Mode>(7);
    std::unique_ptr<GameObject> copy = engine::CloneDetached(original, registry);
    ASSERT_NE(copy->GetComponent<Mover>(), nullptr);
    EXPECT_EQ(copy->GetComponent<Mover>()->mode, static_cast<Mode>(7));
}
