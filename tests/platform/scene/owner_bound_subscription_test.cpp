// Subscriptions bound to a component or scene object end when the world begins the owner's
// destruction step: a later firing, one from the owner's own OnDestroy or from a component
// destroyed after it, and one after the owner is freed call nothing. The handlers touch their
// owner's members, so a call into a freed owner is a use after free that AddressSanitizer
// reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/scene/world.h"

using engine::GameObject;
using engine::World;

namespace {

using Journal = std::vector<std::string>;

engine::Event<> shared;  // a static event, as the kit's session events are

// Listens to `shared` bound to itself; its OnDestroy can fire `shared` (or another event).
class Listener : public engine::Component {
public:
    Listener(Journal* journal, std::string label) : journal_(journal), label(std::move(label)) {}
    void Awake() override {
        shared.Subscribe(*this, [this] { journal_->push_back(label + ".heard"); });
    }
    void OnDestroy() override {
        journal_->push_back(label + ".OnDestroy");
        if (fireOnDestroy) fireOnDestroy->Invoke();
    }

private:
    Journal* journal_;

public:
    const std::string label;
    engine::Event<>* fireOnDestroy = nullptr;
};

// Owns a member event, as a spline character owns its OnRemove.
class Owner : public engine::Component {
public:
    engine::Event<> OnRemove;
};

class SharedEventTest : public ::testing::Test {
protected:
    void TearDown() override { shared.Clear(); }
    Journal j;
    World world;
};

}  // namespace

TEST_F(SharedEventTest, AFiringAfterTheOwnerWasDestroyedCallsNothing) {
    GameObject& obj = world.CreateObject("listener");
    auto& listener = obj.AddComponent<Listener>(&j, "a");
    shared.Invoke();
    world.Destroy(listener);
    shared.Invoke();  // destruction requested, not yet carried out: still listening
    EXPECT_EQ(j, (Journal{"a.heard", "a.heard"}));
    world.FlushDestroyed();
    j.clear();
    shared.Invoke();
    EXPECT_TRUE(j.empty());
    EXPECT_TRUE(shared.IsNull());
}

TEST_F(SharedEventTest, FiringsDuringTheDestructionStepsReachOnlyOwnersNotYetAtTheirs) {
    GameObject& root = world.CreateObject("root");
    auto& first = root.AddComponent<Listener>(&j, "first");
    auto& second = root.AddComponent<Listener>(&j, "second");
    first.fireOnDestroy = &shared;   // fires during its own destruction step
    second.fireOnDestroy = &shared;  // fires after `first` went through its step
    world.Destroy(root);
    world.FlushDestroyed();
    EXPECT_EQ(j, (Journal{"first.OnDestroy", "second.heard", "second.OnDestroy"}));
}

TEST_F(SharedEventTest, AnOwnerTornDownDuringAFiringIsNotCalledLaterInIt) {
    world.CreateObject("early").AddComponent<Listener>(&j, "early");
    shared.Subscribe([&] { world.DestroySceneObjects(); });  // frees the listeners at once
    world.CreateObject("late").AddComponent<Listener>(&j, "late");
    shared.Invoke();
    EXPECT_EQ(j, (Journal{"early.heard", "early.OnDestroy", "late.OnDestroy"}));
}

TEST_F(SharedEventTest, ASceneObjectsSubscriptionsEndBeforeItsComponentsDestructionSteps) {
    GameObject& obj = world.CreateObject("obj");
    auto& listener = obj.AddComponent<Listener>(&j, "c");
    engine::Event<> objectEvent;
    objectEvent.Subscribe(obj, [this, &obj] { j.push_back(obj.Name() + ".heard"); });
    listener.fireOnDestroy = &objectEvent;
    objectEvent.Invoke();
    world.Destroy(obj);
    world.FlushDestroyed();
    objectEvent.Invoke();
    EXPECT_EQ(j, (Journal{"obj.heard", "c.OnDestroy"}));
}

TEST_F(SharedEventTest, AMemberEventOfAComponentAndItsBoundSubscribersDieInEitherOrder) {
    auto& owner = world.CreateObject("character").AddComponent<Owner>();
    auto& early = world.CreateObject("early").AddComponent<Listener>(&j, "early");
    auto& late = world.CreateObject("late").AddComponent<Listener>(&j, "late");
    for (Listener* l : {&early, &late})
        owner.OnRemove.Subscribe(*l, [this, l] { j.push_back(l->label + ".removed"); });

    world.Destroy(early.GetGameObject());  // the subscriber goes first
    world.FlushDestroyed();
    owner.OnRemove.Invoke();
    EXPECT_EQ(j, (Journal{"early.OnDestroy", "late.removed"}));

    world.Destroy(owner);  // then the event goes before its last subscriber
    world.FlushDestroyed();
    world.Destroy(late.GetGameObject());
    world.FlushDestroyed();
    EXPECT_EQ(j.back(), "late.OnDestroy");
}
