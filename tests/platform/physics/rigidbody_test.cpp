// Rigid bodies: kinematic bodies follow their transforms, dynamic ones are moved by gravity,
// forces and contacts and written back; a kinematic body hit by a car turns dynamic and keeps
// the impulse it got in the same frame.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

#include "physics_fixture.h"
#include "platform/runtime/engine.h"

namespace physics_test {

using engine::BoxCollider;
using engine::Collider;
using engine::ForceMode;
using engine::GameObject;
using engine::Rigidbody;
using engine::SphereCollider;

// Runs rigid bodies through whole frames and compares their velocities and positions with values
// worked out from mass, impulse, gravity and step length. A test builds objects with Make, changes
// them through components or transforms, and calls Frames to let physics act on them. The expected
// numbers count one physics step of kStep per frame. Comparisons go axis by axis, and a tolerance
// of 0 asks for equality.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "axis " << i;
}

// The reaction of a member hit by a car: physics takes the body over, an impulse throws it,
// and its trigger is switched off and made solid.
class HitReaction : public engine::Component {
public:
    // Set by the test before the car arrives; the other two fields are results it reads back.
    glm::vec3 impulse{0.0f};
    long hitFrame = 0;
    glm::vec3 velocityAfterHit{0.0f};

    // Runs during trigger delivery, so the switch to dynamic, the impulse and the collider change
    // all fall in one frame.
    void OnTriggerEnter(Collider& other) override {
        if (!other.CompareTag("Car")) return;
        Rigidbody& rb = *GetComponent<Rigidbody>();
        // Has to come before AddForce: a kinematic body ignores forces, so the impulse would be
        // lost in the other order.
        rb.SetIsKinematic(false);
        rb.AddForce(impulse, ForceMode::Impulse);
        Collider& mine = *GetComponent<Collider>();
        // Switched off before it turns solid, so there is no moment with an enabled solid collider
        // overlapping the car.
        mine.SetEnabled(false);
        mine.SetIsTrigger(false);
        hitFrame = engine::Runtime::Current().Time().FrameCount();
        // Read before another step can add gravity, which lets the test compare it with J / m
        // alone.
        velocityAfterHit = rb.Velocity();
    }
};

// One throw. HeavyThrownSideways, for example, must start at {10, 20, -5} / 2.5 = {4, 8, -2}.
struct HitCase {
    const char* name;
    float mass;
    glm::vec3 impulse;
    bool useGravity;
    glm::vec3 gravity;  // of the world
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in place of raw
// bytes.
void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

class CarHit : public PhysicsTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(CarHit, TheImpulseOfTheSwitchFrameSetsTheVelocityAndGravityPullsAfterwards) {
    const HitCase& c = GetParam();
    Physics().SetGravity(c.gravity);
    GameObject& member = Make("member", {0.0f, 1.0f, 0.0f}, "Animal");
    Rigidbody& rb = member.AddComponent<Rigidbody>();
    // Kinematic while it waits, or gravity would pull it down during the first three frames.
    rb.SetIsKinematic(true);
    rb.SetMass(c.mass);
    rb.SetUseGravity(c.useGravity);
    member.AddComponent<SphereCollider>().SetIsTrigger(true);
    HitReaction& hit = member.AddComponent<HitReaction>();
    hit.impulse = c.impulse;
    GameObject& car = Make("car", {5.0f, 1.0f, 0.0f}, "Car");
    car.AddComponent<Rigidbody>().SetIsKinematic(true);
    car.AddComponent<BoxCollider>();

    Frames(3);
    ExpectNear(member.GetTransform().Position(), {0.0f, 1.0f, 0.0f}, 0.0f);  // kinematic: still
    // The box now spans x = 0.1 to 1.1 and the sphere reaches 0.5, so they overlap in the next
    // step, that of frame 4.
    car.GetTransform().SetPosition({0.6f, 1.0f, 0.0f});
    Frames(1);
    ASSERT_EQ(hit.hitFrame, 4);
    EXPECT_EQ(hit.velocityAfterHit, c.impulse / c.mass);  // v = J / m at once

    // From the next step on the body falls freely: it has no collider left to meet the car.
    const int steps = 30;
    Frames(steps);
    glm::vec3 g = c.useGravity ? c.gravity : glm::vec3(0.0f);
    glm::vec3 v0 = c.impulse / c.mass;
    ExpectNear(rb.Velocity(), v0 + g * (kStep * steps), 1e-3f);
    // Semi-implicit steps: each moves by the velocity after that step's gravity.
    glm::vec3 travelled = v0 * (kStep * steps) + g * (kStep * kStep * steps * (steps + 1) / 2.0f);
    // The steps add up 1 + 2 + ... + 30 = 465 times g * kStep², where the continuous formula would
    // give 450.
    ExpectNear(member.GetTransform().Position(), glm::vec3(0.0f, 1.0f, 0.0f) + travelled, 1e-3f);
    // The pair must be gone even though the collider was switched off while it still overlapped
    // the car.
    EXPECT_EQ(Physics().TriggerPairCount(), 0u);
}

// WithoutGravity leaves the world's gravity on and clears only the body's flag; OtherWorldGravity
// pulls along x and z, so a fixed downward pull would fail.
INSTANTIATE_TEST_SUITE_P(
    Bodies, CarHit,
    ::testing::Values(
        HitCase{"UnitMassStraightUp", 1.0f, {0.0f, 5.0f, 0.0f}, true, {0.0f, -9.81f, 0.0f}},
        HitCase{"HeavyThrownSideways", 2.5f, {10.0f, 20.0f, -5.0f}, true, {0.0f, -9.81f, 0.0f}},
        HitCase{"WithoutGravity", 4.0f, {8.0f, 0.0f, 0.0f}, false, {0.0f, -9.81f, 0.0f}},
        HitCase{"OtherWorldGravity", 1.0f, {0.0f, 0.0f, 3.0f}, true, {2.0f, 0.0f, -1.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, AKinematicBodyFollowsItsTransformAndIgnoresForces) {
    GameObject& o = Make("o", {0.0f, 2.0f, 0.0f});
    Rigidbody& rb = o.AddComponent<Rigidbody>();
    rb.SetIsKinematic(true);
    o.AddComponent<SphereCollider>();
    // An impulse would show in the velocity at once and a force only after a step, so both are
    // tried before the frames run.
    rb.AddForce({0.0f, 100.0f, 0.0f}, ForceMode::Impulse);
    rb.AddForce({0.0f, 100.0f, 0.0f}, ForceMode::Force);
    EXPECT_EQ(rb.Velocity(), glm::vec3(0.0f));
    Frames(10);
    EXPECT_EQ(o.GetTransform().Position(), glm::vec3(0.0f, 2.0f, 0.0f));
    o.GetTransform().SetPosition({1.0f, 2.0f, 3.0f});
    Frames(1);
    EXPECT_EQ(o.GetTransform().Position(), glm::vec3(1.0f, 2.0f, 3.0f));
}

struct ForceCase {
    const char* name;
    ForceMode mode;
    glm::vec3 immediate;  // velocity right after the call
    glm::vec3 afterStep;  // velocity after one step (and after a second one)
};
void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.name; }

class ForceModes : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

// Each mode pushes a mass of 2 with 6. Force and Impulse divide by the mass, 6 / 2 = 3, while the
// other two keep 6. Force and Acceleration are scaled by kStep and show after the next step;
// Impulse and VelocityChange show at once.
TEST_P(ForceModes, ChangeTheVelocityOnceAsTheModeSays) {
    GameObject& o = Make("o", {0.0f, 0.0f, 0.0f});
    Rigidbody& rb = o.AddComponent<Rigidbody>();
    rb.SetMass(2.0f);
    rb.SetUseGravity(false);
    o.AddComponent<SphereCollider>();
    Frames(1);
    rb.AddForce({6.0f, 0.0f, 0.0f}, GetParam().mode);
    ExpectNear(rb.Velocity(), GetParam().immediate, 1e-6f);
    Frames(1);
    ExpectNear(rb.Velocity(), GetParam().afterStep, 1e-6f);
    // The push must be used up by now: a force that stayed on would give 6 * kStep here instead of
    // 3 * kStep.
    Frames(1);
    ExpectNear(rb.Velocity(), GetParam().afterStep, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModes,
    ::testing::Values(
        ForceCase{"Force", ForceMode::Force, {0.0f, 0.0f, 0.0f}, {3.0f * kStep, 0.0f, 0.0f}},
        ForceCase{"Acceleration",
                  ForceMode::Acceleration,
                  {0.0f, 0.0f, 0.0f},
                  {6.0f * kStep, 0.0f, 0.0f}},
        ForceCase{"Impulse", ForceMode::Impulse, {3.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}},
        ForceCase{
            "VelocityChange", ForceMode::VelocityChange, {6.0f, 0.0f, 0.0f}, {6.0f, 0.0f, 0.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ATorqueImpulseSpinsTheBodyAboutItsAxis) {
    GameObject& o = Make("o", {0.0f, 0.0f, 0.0f});
    Rigidbody& rb = o.AddComponent<Rigidbody>();
    rb.SetUseGravity(false);
    o.AddComponent<BoxCollider>();
    Frames(1);
    // By the right-hand rule a positive turn about y carries +z towards +x. Only the direction is
    // checked, so the box's inertia does not enter the numbers.
    rb.AddTorque({0.0f, 1.0f, 0.0f}, ForceMode::Impulse);
    Frames(10);
    EXPECT_GT(rb.AngularVelocity().y, 0.0f);
    EXPECT_NEAR(rb.AngularVelocity().x, 0.0f, 1e-6f);
    EXPECT_NEAR(rb.AngularVelocity().z, 0.0f, 1e-6f);
    glm::vec3 forward = o.GetTransform().Forward();
    EXPECT_GT(forward.x, 0.01f);  // turned from +z towards +x
    EXPECT_NEAR(forward.y, 0.0f, 1e-5f);
}

TEST_F(PhysicsTest, ADynamicBodyFallsOntoAStaticBoxAndRestsOnItWithoutTriggerCalls) {
    GameObject& ground = Make("ground", {0.0f, -0.5f, 0.0f});
    ground.AddComponent<BoxCollider>().SetSize({10.0f, 1.0f, 10.0f});
    Log(ground);
    GameObject& ball = Make("ball", {0.0f, 3.0f, 0.0f});
    Rigidbody& rb = ball.AddComponent<Rigidbody>();
    ball.AddComponent<SphereCollider>();
    Log(ball);
    Frames(240);
    // The ground's top lies at -0.5 + 0.5 = 0, so a ball of radius 0.5 rests with its centre at
    // 0.5.
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 0.05f);
    EXPECT_NEAR(glm::length(rb.Velocity()), 0.0f, 0.05f);
    EXPECT_TRUE(journal.empty());
}

TEST_F(PhysicsTest, AScriptCanMoveADynamicBodyAndItGoesOnFromThere) {
    GameObject& o = Make("o", {0.0f, 0.0f, 0.0f});
    Rigidbody& rb = o.AddComponent<Rigidbody>();
    rb.SetUseGravity(false);
    o.AddComponent<SphereCollider>();
    rb.SetVelocity({1.0f, 0.0f, 0.0f});
    Frames(10);
    ExpectNear(o.GetTransform().Position(), {10.0f * kStep, 0.0f, 0.0f}, 1e-5f);
    // Only the position is set. The velocity of 1 along x must live on, so ten more steps lead
    // from x = 0 to 10 * kStep again, now at y = 5.
    o.GetTransform().SetPosition({0.0f, 5.0f, 0.0f});
    Frames(10);
    ExpectNear(o.GetTransform().Position(), {10.0f * kStep, 5.0f, 0.0f}, 1e-5f);
    ExpectNear(rb.Velocity(), {1.0f, 0.0f, 0.0f}, 1e-6f);

    // Back to kinematic: the body stays where its transform says.
    rb.SetIsKinematic(true);
    // Still dynamic, the body would drift another 10 * kStep along x in these frames.
    Frames(10);
    ExpectNear(o.GetTransform().Position(), {10.0f * kStep, 5.0f, 0.0f}, 0.0f);
}

TEST_F(PhysicsTest, ABodyWithAChildColliderCollidesThroughIt) {
    GameObject& ground = Make("ground", {0.0f, -0.5f, 0.0f});
    ground.AddComponent<BoxCollider>().SetSize({10.0f, 1.0f, 10.0f});
    GameObject& member = Make("member", {0.0f, 3.0f, 0.0f});
    // The body's own object has no collider; without the child's it would fall through the ground.
    member.AddComponent<Rigidbody>();
    GameObject& model = member.CreateChild("model");
    model.GetTransform().SetLocalPosition({0.0f, -1.0f, 0.0f});
    model.AddComponent<SphereCollider>();
    Frames(240);
    // The ball one unit below the body's origin rests on the ground.
    EXPECT_NEAR(member.GetTransform().Position().y, 1.5f, 0.05f);
    EXPECT_NEAR(model.GetTransform().Position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, SettersRefuseValuesThatMakeNoSense) {
    GameObject& o = Make("o", {0.0f, 0.0f, 0.0f});
    Rigidbody& rb = o.AddComponent<Rigidbody>();
    EXPECT_THROW(rb.SetMass(0.0f), std::invalid_argument);
    // Each ordered comparison with NaN is false, so a plain test for mass <= 0 would let it
    // through.
    EXPECT_THROW(rb.SetMass(NAN), std::invalid_argument);
    EXPECT_THROW(rb.SetDrag(-0.1f), std::invalid_argument);
    EXPECT_THROW(rb.SetAngularDrag(2.0f), std::invalid_argument);
    EXPECT_THROW(o.AddComponent<SphereCollider>().SetRadius(-1.0f), std::invalid_argument);
    EXPECT_THROW(o.AddComponent<BoxCollider>().SetSize({1.0f, INFINITY, 1.0f}),
                 std::invalid_argument);
    // A refused value leaves the former one in place.
    EXPECT_EQ(rb.Mass(), 1.0f);
}

}  // namespace physics_test
