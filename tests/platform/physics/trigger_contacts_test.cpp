// Trigger contacts: who hears OnTriggerEnter / OnTriggerExit, with which collider, in which
// order, and what happens when colliders are switched off or destroyed while they overlap.
#include <gtest/gtest.h>

#include <algorithm>

#include <ostream>

#include <optional>

#include "physics_fixture.h"
#include "platform/runtime/engine.h"

namespace physics_test {

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::Collider;
using engine::GameObject;
using engine::Rigidbody;
using engine::SphereCollider;

// Places simple shapes, moves them between frames by setting their transforms, and compares the
// contact journal as text. The expected lines hold absolute frame numbers, so adding or removing a
// Frames() call shifts the ones after it. Their order is checked too: it follows the order in
// which colliders entered the world, then the order of components on an object. Parameterised
// tests take a function that disables, destroys or changes a collider, so that one scenario covers
// several ways of doing it.
enum class Shape { Sphere, Box, Capsule };

Collider& AddShape(GameObject& o, Shape shape, bool trigger) {
    // Stays null only for a value outside the enum; the cases below cover each shape.
    Collider* c = nullptr;
    switch (shape) {
        case Shape::Sphere: c = &o.AddComponent<SphereCollider>(); break;    // radius 0.5
        case Shape::Box: c = &o.AddComponent<BoxCollider>(); break;          // 1 x 1 x 1
        case Shape::Capsule: c = &o.AddComponent<CapsuleCollider>(); break;  // r 0.5, along y
    }
    c->SetIsTrigger(trigger);
    return *c;
}

struct PassCase {
    // Becomes part of the test's name, so it must be unique within the suite and use letters,
    // digits or underscores.
    const char* name;
    Shape mover;
    bool moverTrigger;
    bool moverKinematicBody;
    Shape still;
    bool stillTrigger;
};
// GoogleTest finds this by argument-dependent lookup; without it a failing case would print as raw
// bytes.
void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

class TriggerPass : public PhysicsTest, public ::testing::WithParamInterface<PassCase> {};

// Every shape reaches 0.5 from its centre along x, so the pair overlaps while |x| < 1: the
// mover, stepped 0.2 per frame from x = -2.9, overlaps from frame 11 (x = -0.9) to frame 20.
TEST_P(TriggerPass, EnterThenExitReachBothObjectsWithTheOtherCollider) {
    const PassCase& c = GetParam();
    GameObject& mover = Make("mover", {-3.1f, 0.0f, 0.0f}, "Player");
    AddShape(mover, c.mover, c.moverTrigger);
    // Two of the cases leave the body out, which shows that a bare collider moved by its transform
    // also gets contacts.
    if (c.moverKinematicBody) mover.AddComponent<Rigidbody>().SetIsKinematic(true);
    Log(mover);
    GameObject& still = Make("still", {0.0f, 0.0f, 0.0f}, "Car");
    AddShape(still, c.still, c.stillTrigger);
    Log(still);

    for (int k = 1; k <= 30; ++k) {
        // Computed from k and not added up, so rounding errors do not build up. k = 20 gives 0.9,
        // still overlapping, and k = 21 gives 1.1, which is the exit.
        mover.GetTransform().SetPosition({-3.1f + 0.2f * k, 0.0f, 0.0f});
        Frames(1);
    }
    // The mover's collider was added first, so its object hears each contact first.
    EXPECT_EQ(journal, (Journal{"11 mover enter still(Car)", "11 still enter mover(Player)",
                                "21 mover exit still(Car)", "21 still exit mover(Player)"}));
    // The exit also removes the pair from the physics system's own records.
    EXPECT_EQ(Physics().TriggerPairCount(), 0u);
}

// In every case at least one of the two shapes is a trigger, since a pair without one gets no
// calls.
INSTANTIATE_TEST_SUITE_P(
    Shapes, TriggerPass,
    ::testing::Values(
        PassCase{"SphereTriggerThroughStaticBox", Shape::Sphere, true, false, Shape::Box, false},
        PassCase{"KinematicSphereTriggerThroughBox", Shape::Sphere, true, true, Shape::Box, false},
        PassCase{"BoxThroughSphereTrigger", Shape::Box, false, true, Shape::Sphere, true},
        PassCase{"CapsuleTriggerThroughBox", Shape::Capsule, true, true, Shape::Box, false},
        PassCase{"BoxTriggerThroughBoxTrigger", Shape::Box, true, false, Shape::Box, true},
        PassCase{"SphereThroughCapsuleTrigger", Shape::Sphere, false, true, Shape::Capsule, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The broadphase looks ahead of a moving collider, so a pair can be a candidate well before
// the shapes meet: only the shapes decide. A sphere creeping up to a trigger box and stopping
// a hair short, then going on, hears the contact only once they overlap.
TEST_F(PhysicsTest, ACandidatePairOfTheBroadphaseIsNoContactUntilTheShapesOverlap) {
    GameObject& mover = Make("mover", {-3.0f, 0.0f, 0.0f}, "Player");
    AddShape(mover, Shape::Sphere, false);
    mover.AddComponent<Rigidbody>().SetIsKinematic(true);
    GameObject& still = Make("still", {0.0f, 0.0f, 0.0f}, "Car");
    AddShape(still, Shape::Box, true);
    Log(still);
    // 0.05 per frame up to x = -1.02 (a gap of 0.02), where it waits.
    float x = -3.0f;
    while (x < -1.02f) {
        // The clamp makes the last step land exactly on -1.02, which also ends the loop. After 39
        // steps x is about -1.05, and the 40th would otherwise overshoot to -1.00 and close the
        // gap.
        x = std::min(x + 0.05f, -1.02f);
        mover.GetTransform().SetPosition({x, 0.0f, 0.0f});
        Frames(1);
    }
    Frames(20);
    EXPECT_TRUE(journal.empty());
    // Read before the step, so one is added to name the frame in which the contact is expected.
    const long touching = Frame() + 1;
    // The sphere now reaches -0.48 and the box begins at -0.5, an overlap of 0.02.
    mover.GetTransform().SetPosition({-0.98f, 0.0f, 0.0f});
    Frames(1);
    EXPECT_EQ(journal, (Journal{std::to_string(touching) + " still enter mover(Player)"}));
}

TEST_F(PhysicsTest, NonTriggerPairsGetNoCalls) {
    GameObject& a = Make("a", {0.0f, 0.0f, 0.0f});
    AddShape(a, Shape::Box, false);
    a.AddComponent<Rigidbody>().SetIsKinematic(true);
    Log(a);
    // The centres are 0.3 apart, so the shapes overlap from the first frame and silence can come
    // only from neither being a trigger.
    GameObject& b = Make("b", {0.3f, 0.0f, 0.0f});
    AddShape(b, Shape::Sphere, false);
    Log(b);
    Frames(3);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(Physics().TriggerPairCount(), 0u);
}

TEST_F(PhysicsTest, TheObjectOfTheAttachedRigidbodyHearsItsChildsContacts) {
    GameObject& member = Make("member", {0.0f, 0.0f, 0.0f});
    Rigidbody& body = member.AddComponent<Rigidbody>();
    body.SetIsKinematic(true);
    Log(member);
    GameObject& model = member.CreateChild("model");
    model.SetTag("Animal");
    AddShape(model, Shape::Sphere, true);
    Log(model);
    GameObject& collector = Make("collector", {0.0f, 0.0f, 5.0f}, "Finish");
    AddShape(collector, Shape::Box, false);
    Rigidbody* seen = nullptr;
    // The collider handed over is the child's; AttachedRigidbody leads from it to the body on the
    // parent.
    Log(collector).onEnter = [&](Collider& other) { seen = other.AttachedRigidbody(); };

    Frames(1);
    EXPECT_TRUE(journal.empty());
    // Moving the parent carries the child's sphere along: it now spans 4.3 to 5.3 along z and
    // meets the box, which begins at 4.5.
    member.GetTransform().SetPosition({0.0f, 0.0f, 4.8f});
    Frames(1);
    // The collider's own object hears first, then the object of its rigidbody, then the other
    // side. The collector is told of model, which owns the collider, and not of member.
    EXPECT_EQ(journal,
              (Journal{"2 model enter collector(Finish)", "2 member enter collector(Finish)",
                       "2 collector enter model(Animal)"}));
    EXPECT_EQ(seen, &body);
}

class StartProbe : public engine::Component {
public:
    void Start() override { started = true; }
    // Copies the flag at the moment of contact. The optional stays empty when no contact came, so
    // the test can tell that from a contact that came before Start.
    void OnTriggerEnter(Collider&) override { enteredAfterStart = started; }
    bool started = false;
    std::optional<bool> enteredAfterStart;
};

TEST_F(PhysicsTest, AnObjectMadeBetweenFramesHasStartedBeforeItsFirstContact) {
    GameObject& box = Make("box", {0.0f, 0.0f, 0.0f});
    AddShape(box, Shape::Box, false);
    Frames(1);
    GameObject& late = Make("late", {0.2f, 0.0f, 0.0f});
    AddShape(late, Shape::Sphere, true);
    // The probe is added after the box has already been through a frame, so Start and the first
    // contact both have to fall within the next Step.
    StartProbe& probe = late.AddComponent<StartProbe>();
    Frames(1);
    EXPECT_EQ(probe.enteredAfterStart, std::optional<bool>(true));
}

class UpdateProbe : public engine::Component {
public:
    void Start() override { startFrame = engine::Time().FrameCount(); }
    void Update() override {
        // Keeps the first Update and ignores later ones, so it can be compared with the frame of
        // Start.
        if (!updateFrame) updateFrame = engine::Time().FrameCount();
    }
    std::optional<long> startFrame;
    std::optional<long> updateFrame;
};

TEST_F(PhysicsTest, AComponentEnabledByAContactStartsAndUpdatesInThatFrame) {
    GameObject& box = Make("box", {0.0f, 0.0f, 0.0f});
    AddShape(box, Shape::Box, false);
    GameObject& joining = Make("joining", {10.0f, 0.0f, 0.0f});
    UpdateProbe& probe = joining.AddComponent<UpdateProbe>();
    // Disabled before any frame has run, so Start is still due when the contact enables it.
    probe.SetEnabled(false);
    GameObject& mover = Make("mover", {5.0f, 0.0f, 0.0f}, "Player");
    AddShape(mover, Shape::Sphere, true);
    Log(mover).onEnter = [&](Collider&) { probe.SetEnabled(true); };
    Frames(1);
    // Frame 2 brings the contact. Its handler enables the probe, and the start and update passes
    // that come after contacts in the same frame still pick it up.
    mover.GetTransform().SetPosition({0.2f, 0.0f, 0.0f});
    Frames(1);
    // Without this, two empty optionals would compare equal below and the test would pass with no
    // contact at all.
    ASSERT_TRUE(probe.startFrame);
    EXPECT_EQ(probe.startFrame, probe.updateFrame);
    EXPECT_EQ(probe.startFrame, Frame());
}

// Ways a collider leaves the world while it overlaps: it ends its contacts without an exit
// call, and meets its partners anew when it comes back.
struct LeaveCase {
    const char* name;
    // Called with false to take the collider out and with true to bring it back.
    std::function<void(GameObject&, Collider&, bool)> set;  // (object, collider, present)
};
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class LeavingTheWorld : public PhysicsTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingTheWorld, EndsContactsSilentlyAndReentersWithAnEnter) {
    GameObject& mover = Make("mover", {0.0f, 0.0f, 0.0f}, "Player");
    Collider& sphere = AddShape(mover, Shape::Sphere, true);
    Log(mover);
    GameObject& box = Make("box", {0.2f, 0.0f, 0.0f});
    AddShape(box, Shape::Box, false);
    Log(box);
    Frames(1);
    // Makes sure that a contact exists on both sides, so that there is something to end.
    ASSERT_EQ(journal.size(), 2u);
    journal.clear();

    GetParam().set(mover, sphere, false);
    Frames(2);
    // The separation happens while the collider is out, so it must not bring a late exit. Going
    // back to the origin must not bring an enter either.
    mover.GetTransform().SetPosition({5.0f, 0.0f, 0.0f});
    Frames(2);
    mover.GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
    Frames(2);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(Physics().TriggerPairCount(), 0u);

    GetParam().set(mover, sphere, true);
    Frames(1);
    // Frame 8 follows 1 + 2 + 2 + 2 + 1 steps. The box now hears first, because coming back made
    // the mover's collider the newer of the two.
    EXPECT_EQ(journal, (Journal{"8 box enter mover(Player)", "8 mover enter box(Untagged)"}));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LeavingTheWorld,
    ::testing::Values(LeaveCase{"ColliderDisabled", [](GameObject&, Collider& c,
                                                       bool present) { c.SetEnabled(present); }},
                      LeaveCase{"ObjectDeactivated", [](GameObject& o, Collider&,
                                                        bool present) { o.SetActive(present); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A handler on the first collider's object takes that collider out during the delivery of
// the step in which two members reach it: the components after it and every later pair of
// that collider hear nothing, then or afterwards.
struct SpendCase {
    const char* name;
    // Takes the pickup out of play, either through its object or through its trigger collider.
    std::function<void(GameObject& pickup, Collider& trigger)> spend;
};
void PrintTo(const SpendCase& c, std::ostream* os) { *os << c.name; }

class SpentDuringDelivery : public PhysicsTest, public ::testing::WithParamInterface<SpendCase> {};

TEST_P(SpentDuringDelivery, NoFurtherCallsInvolveIt) {
    GameObject& pickup = Make("pickup", {0.0f, 0.0f, 0.0f});
    Collider& trigger = AddShape(pickup, Shape::Box, true);
    // This handler has no journal and is added before Log(pickup), so it runs first. The log after
    // it must then stay silent, as its collider is already out.
    pickup.AddComponent<ContactLog>().onEnter = [&](Collider& other) {
        journal.push_back("spent by " + other.GetGameObject().Name());
        GetParam().spend(pickup, trigger);
    };
    Log(pickup);
    GameObject& first = Make("first", {0.0f, 0.0f, 3.0f}, "Player");
    AddShape(first, Shape::Sphere, true);
    Log(first);
    GameObject& second = Make("second", {0.0f, 0.0f, -3.0f}, "Player");
    AddShape(second, Shape::Sphere, true);
    Log(second);
    Frames(1);
    // The box reaches 0.5 along z, and the spheres reach in to 0.2 and -0.2, so they overlap the
    // box but not each other.
    first.GetTransform().SetPosition({0.0f, 0.0f, 0.7f});  // both in the box, apart
    second.GetTransform().SetPosition({0.0f, 0.0f, -0.7f});
    Frames(1);
    // Ends the overlap of first with the pickup's place, which must not produce an exit for a
    // contact that was cut short.
    first.GetTransform().SetPosition({0.0f, 0.0f, 3.0f});
    Frames(3);
    // The pickup's collider is the oldest, so it hears before either player and spends itself on
    // the first pair. Neither player's log gets a line, and the second pair is not delivered.
    EXPECT_EQ(journal, (Journal{"spent by first"}));
}

// These are disabling and destroying, once for the collider alone and once for the whole object.
INSTANTIATE_TEST_SUITE_P(
    Ways, SpentDuringDelivery,
    ::testing::Values(
        SpendCase{"TriggerDisabled", [](GameObject&, Collider& c) { c.SetEnabled(false); }},
        SpendCase{"ObjectDeactivated", [](GameObject& o, Collider&) { o.SetActive(false); }},
        SpendCase{"ObjectDestroyed", [](GameObject& o, Collider&) { engine::Destroy(o); }},
        SpendCase{"ColliderDestroyed", [](GameObject&, Collider& c) { engine::Destroy(c); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, AnObjectDestroyedByThePartnersHandlerIsNotCalledAgain) {
    // Two members enter the collector in one step; its handler destroys each member it meets.
    GameObject& m1 = Make("m1", {-3.0f, 0.0f, 0.0f}, "Animal");  // apart from m2 throughout
    AddShape(m1, Shape::Sphere, true);
    Log(m1);
    GameObject& m2 = Make("m2", {3.0f, 0.0f, 0.0f}, "Animal");
    AddShape(m2, Shape::Sphere, true);
    Log(m2);
    GameObject& collector = Make("collector", {0.0f, 0.0f, 0.0f});
    AddShape(collector, Shape::Box, true);
    // The members' colliders are older than the collector's, so each member logs its own enter
    // before this handler destroys it.
    collector.AddComponent<ContactLog>().onEnter = [&](Collider& other) {
        journal.push_back("eat " + other.GetGameObject().Name());
        engine::Destroy(other.GetGameObject());
    };
    Log(collector);  // after the eater: never hears a member that was just eaten
    Frames(1);
    // Centres at -0.7 and 0.7 leave a gap of 0.4 between the two spheres, so although both are
    // triggers they add no lines about each other.
    m1.GetTransform().SetPosition({-0.7f, 0.0f, 0.0f});
    m2.GetTransform().SetPosition({0.7f, 0.0f, 0.0f});
    Frames(3);
    // The further frames add nothing: a destroyed member gives no exit, to itself or to the
    // collector.
    EXPECT_EQ(journal, (Journal{"2 m1 enter collector(Untagged)", "eat m1",
                                "2 m2 enter collector(Untagged)", "eat m2"}));
    EXPECT_EQ(rt.GetWorld().Find("m1"), nullptr);
    EXPECT_EQ(Physics().TriggerPairCount(), 0u);
}

// What a collider's run-time settings change, each starting apart from a box 3 units away
// (along z) and then set so that they overlap.
struct SettingCase {
    const char* name;
    // With reach true it makes the sphere meet the box, and with false it ends that.
    std::function<void(SphereCollider&, bool reach)> set;
};
void PrintTo(const SettingCase& c, std::ostream* os) { *os << c.name; }

class RunTimeSetting : public PhysicsTest, public ::testing::WithParamInterface<SettingCase> {};

// Unlike a collider that leaves the world, one whose settings end the overlap does deliver an
// exit.
TEST_P(RunTimeSetting, ChangesWhichContactsHappenAtTheNextStep) {
    GameObject& leader = Make("leader", {0.0f, 0.0f, 0.0f}, "Player");
    leader.AddComponent<Rigidbody>().SetIsKinematic(true);
    SphereCollider& sphere = leader.AddComponent<SphereCollider>();
    sphere.SetIsTrigger(true);
    Log(leader);
    // The box spans -3.5 to -2.5 along z, while the sphere starts out reaching no further than
    // -0.5.
    GameObject& box = Make("box", {0.0f, 0.0f, -3.0f}, "Finish");
    box.AddComponent<BoxCollider>();
    Frames(2);
    // The setter itself delivers nothing; the contact waits for the next step, which is frame 3.
    // The change back shows in frame 5 for the same reason.
    GetParam().set(sphere, true);
    EXPECT_TRUE(journal.empty()) << "nothing before the next step";
    Frames(2);
    GetParam().set(sphere, false);
    Frames(2);
    EXPECT_EQ(journal, (Journal{"3 leader enter box(Finish)", "5 leader exit box(Finish)"}));
}

INSTANTIATE_TEST_SUITE_P(
    Settings, RunTimeSetting,
    ::testing::Values(
        SettingCase{"Center",
                    [](SphereCollider& s, bool reach) {
                        // The offset moves the sphere onto the box's centre while the object stays
                        // where it is.
                        s.SetCenter(reach ? glm::vec3(0, 0, -3) : glm::vec3(0));
                    }},
        SettingCase{"Radius", [](SphereCollider& s, bool reach) { s.SetRadius(reach ? 3 : 0.5f); }},
        SettingCase{"ObjectScale",
                    [](SphereCollider& s, bool reach) {
                        // The scale multiplies the default radius: 0.5 * 6 = 3, which reaches past
                        // the box's near side at -2.5.
                        s.GetTransform().SetLocalScale(glm::vec3(reach ? 6.0f : 1.0f));
                    }},
        SettingCase{"IsTrigger",
                    [](SphereCollider& s, bool reach) {
                        // Reaching the box all along, the sphere counts only as a trigger.
                        s.SetRadius(3);
                        // The box is no trigger, so with this off the pair has none and counts as
                        // ended, even though the shapes still overlap.
                        s.SetIsTrigger(reach);
                    }},
        SettingCase{"LayerMask",
                    [](SphereCollider& s, bool reach) {
                        // Reaching the box all along, the sphere meets its layer (0) or not.
                        s.SetRadius(3);
                        // -1 has every bit set; ~1 clears bit 0 alone, which stands for layer 0.
                        s.SetLayerMask(reach ? -1 : ~1);
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// Layer masks decide which trigger pairs are tested at all.
struct LayerCase {
    const char* name;
    // A layer is a number from 0 to 31, and a mask has bit n set when it accepts layer n.
    int layerA, maskA, layerB, maskB;
    bool meet;
};
void PrintTo(const LayerCase& c, std::ostream* os) { *os << c.name; }

class Layers : public PhysicsTest, public ::testing::WithParamInterface<LayerCase> {};

// Two colliders meet only if each one's mask accepts the other's layer.
TEST_P(Layers, MaskBothWaysDecideWhetherTwoTriggersMeet) {
    const LayerCase& c = GetParam();
    GameObject& a = Make("a", {0.0f, 0.0f, 0.0f});
    Collider& ca = AddShape(a, Shape::Sphere, true);
    ca.SetLayer(c.layerA);
    ca.SetLayerMask(c.maskA);
    Log(a);
    // Centres 0.4 apart overlap in every case, so the masks alone decide.
    GameObject& b = Make("b", {0.4f, 0.0f, 0.0f});
    Collider& cb = AddShape(b, Shape::Sphere, true);
    cb.SetLayer(c.layerB);
    cb.SetLayerMask(c.maskB);
    Frames(1);
    // Only a has a log, which is enough: an empty journal means that the pair did not meet.
    EXPECT_EQ(!journal.empty(), c.meet);
}

constexpr int kAll = -1;
// Every bit but bit 8, so it accepts all layers except 8.
constexpr int kNotCrowd = ~(1 << 8);

// OneSideIgnores shows that one refusal is enough: b accepts layer 8, but a does not. Layer31 uses
// the sign bit of the mask, which must work like any other bit.
INSTANTIATE_TEST_SUITE_P(
    Masks, Layers,
    ::testing::Values(LayerCase{"Defaults", 0, kAll, 0, kAll, true},
                      LayerCase{"CrowdIgnoresCrowd", 8, kNotCrowd, 8, kNotCrowd, false},
                      LayerCase{"OneSideIgnores", 8, kNotCrowd, 8, kAll, false},
                      LayerCase{"CrowdMeetsDefault", 8, kNotCrowd, 0, kAll, true},
                      LayerCase{"Layer31", 31, kAll, 0, 1 << 31, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, SetLayerRefusesALayerOutsideTheRange) {
    GameObject& a = Make("a", {0.0f, 0.0f, 0.0f});
    Collider& c = AddShape(a, Shape::Sphere, true);
    // 32 is one past the last bit of an int mask and -1 is one below the first, so these are the
    // nearest values outside the range.
    EXPECT_THROW(c.SetLayer(32), std::invalid_argument);
    EXPECT_THROW(c.SetLayer(-1), std::invalid_argument);
    // A refused call leaves the earlier layer in place.
    EXPECT_EQ(c.Layer(), 0);
}

// Colliders that stand still are left alone, and the broadphase keeps their boxes apart from
// the moving ones; a pair of them is still found as soon as either one moves.
TEST_F(PhysicsTest, CollidersThatRestedForLongMeetAgainAsSoonAsEitherMoves) {
    GameObject& box = Make("box", {-3.0f, 0.0f, 0.0f}, "Car");
    AddShape(box, Shape::Box, false);
    GameObject& gate = Make("gate", {0.0f, 0.0f, 0.0f});
    AddShape(gate, Shape::Sphere, true);
    Log(gate);
    Frames(30);
    // First the plain box moves onto the resting trigger; later the trigger moves onto the resting
    // box, so both directions are covered.
    box.GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
    Frames(1);
    box.GetTransform().SetPosition({-3.0f, 0.0f, 0.0f});
    // The exit falls in the first of these frames, 32. The rest let both colliders come to rest
    // again before frame 62.
    Frames(30);
    gate.GetTransform().SetPosition({-3.0f, 0.0f, 0.0f});
    Frames(1);
    EXPECT_EQ(journal, (Journal{"31 gate enter box(Car)", "32 gate exit box(Car)",
                                "62 gate enter box(Car)"}));
}

TEST_F(PhysicsTest, PairsOfOneStepAreDeliveredInTheOrderTheCollidersEnteredTheWorld) {
    GameObject& first = Make("first", {-1.0f, 0.0f, 0.0f});
    Collider& firstBox = AddShape(first, Shape::Box, false);
    GameObject& second = Make("second", {0.0f, 0.0f, 0.0f});
    AddShape(second, Shape::Box, false);
    GameObject& third = Make("third", {1.0f, 0.0f, 0.0f});
    AddShape(third, Shape::Box, false);
    GameObject& sweep = Make("sweep", {0.0f, 0.0f, 10.0f});
    BoxCollider& wide = sweep.AddComponent<BoxCollider>();
    // 4 wide, it spans -2 to 2 along x and so meets all three boxes in the same step.
    wide.SetSize({4.0f, 1.0f, 1.0f});
    wide.SetIsTrigger(true);
    Log(sweep);
    Frames(1);
    sweep.GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
    Frames(1);
    // The boxes lie side by side but none is a trigger, so the lines are about the sweep alone.
    // They follow the order in which the boxes were added.
    EXPECT_EQ(journal, (Journal{"2 sweep enter first(Untagged)", "2 sweep enter second(Untagged)",
                                "2 sweep enter third(Untagged)"}));

    // Coming back makes `first` the newest collider of the world.
    journal.clear();
    sweep.GetTransform().SetPosition({0.0f, 0.0f, 10.0f});
    // Disabling ends this contact without a call, which is why frame 3 lists exits for second and
    // third but not for first.
    firstBox.SetEnabled(false);
    Frames(1);
    firstBox.SetEnabled(true);
    sweep.GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
    Frames(1);
    // In frame 4 first comes last, although its object is the oldest: the order follows the
    // collider's latest entry into the world, not the creation of its object.
    EXPECT_EQ(journal, (Journal{"3 sweep exit second(Untagged)", "3 sweep exit third(Untagged)",
                                "4 sweep enter second(Untagged)", "4 sweep enter third(Untagged)",
                                "4 sweep enter first(Untagged)"}));
}

}  // namespace physics_test
