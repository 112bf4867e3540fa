// The car-hit reaction: the body handed to physics, the impulse away from the car and up, the
// random draws in order (horizontal, vertical, spin), the collider out of play, the wired event,
// and a car crossing a standing crowd.
#include "gameplay/car_collision_detection.h"

#include <gtest/gtest.h>

#include <cmath>

#include "crowd_fixture.h"
#include "platform/random/random.h"

namespace gameplay_test {
namespace {

using gameplay::CarCollisionDetection;

// Checks what a car does to a crowd member, first on a bare body and then in running scenes.
// CarHit calls OnTriggerEnter directly and compares the throw with values worked out from the same
// random seed, once per HitCase. The CarHitScene tests move a car in small steps instead and let
// the runtime's frames find the overlap, so they also cover the wiring from the hit to the
// member's removal and the crowd's counts.
struct HitCase {
    const char* name;
    float carYaw;  // degrees about y: 0 faces +z, 90 faces +x
    float bodyYaw;
    // For FromTheSide the car faces (0, 0, 1) turned to +x and the body faces +z, so the sum is
    // (1, 0, 3) before normalising; for HeadOn it is -1 + 3 = 2 along z, so the body is still
    // thrown the way it faces.
    glm::vec3 direction;  // normalise(car forward + 3 x body forward)
};
void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

class CarHit : public testing::TestWithParam<HitCase> {
protected:
    engine::LogCapture quiet;
    engine::Runtime rt{testing_support::Options()};
};

TEST_P(CarHit, ThrowsTheBodyWithTheDrawnImpulseAndTakesItsColliderOut) {
    const HitCase& c = GetParam();
    engine::GameObject& body = rt.GetWorld().CreateObject("Body");
    body.GetTransform().SetEulerAngles({0.0f, c.bodyYaw, 0.0f});
    auto& rb = body.AddComponent<engine::Rigidbody>();
    // Kinematic and trigger are both switched on first, so the checks that they end up off can
    // only pass if the hit changed them.
    rb.SetIsKinematic(true);
    auto& sphere = body.AddComponent<engine::SphereCollider>();
    sphere.SetIsTrigger(true);
    auto& hit = body.AddComponent<CarCollisionDetection>();
    hit.rb = &rb;
    hit.myCollider = &sphere;
    int fired = 0;
    hit.OnCarHit.listeners.Subscribe([&] { ++fired; });

    engine::GameObject& car = rt.GetWorld().CreateObject("Car");
    car.SetTag("Car");
    car.GetTransform().SetEulerAngles({0.0f, c.carYaw, 0.0f});
    auto& carBox = car.AddComponent<engine::BoxCollider>();

    // The expected values are drawn from this seed in the order the hit draws them; seeding again
    // below makes the hit receive the same three numbers.
    engine::Random::InitState(1234);
    const float h = engine::Random::Range(50.0f, 100.0f);
    const float v = engine::Random::Range(50.0f, 100.0f);
    const float spin = engine::Random::Range(5.0f, 50.0f);
    // Comparing the generator's state with this one catches an extra or missing draw, which the
    // impulse and spin alone might not show.
    const engine::Random::State after = engine::Random::GetState();
    engine::Random::InitState(1234);

    hit.OnTriggerEnter(carBox);

    EXPECT_EQ(engine::Random::GetState(), after);  // three draws, no more
    EXPECT_FALSE(rb.IsKinematic());
    // The horizontal draw scales only the flat direction and the vertical draw is used as it is,
    // so the two strengths are independent.
    const glm::vec3 impulse(c.direction.x * h, v, c.direction.z * h);
    EXPECT_NEAR(glm::length(hit.LastImpulse() - impulse), 0.0f, 1e-3f);
    // The body starts at rest, so its velocity after the hit is the impulse divided by its mass.
    EXPECT_NEAR(glm::length(rb.Velocity() - impulse / rb.Mass()), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(hit.LastSpin() - car.GetTransform().Right() * spin), 0.0f, 1e-4f);
    EXPECT_FALSE(sphere.Enabled());
    EXPECT_FALSE(sphere.IsTrigger());
    EXPECT_EQ(fired, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Directions, CarHit,
    testing::Values(
        HitCase{"FromTheSide", 90.0f, 0.0f, glm::normalize(glm::vec3(1.0f, 0.0f, 3.0f))},
        HitCase{"HeadOn", 180.0f, 0.0f, glm::vec3(0.0f, 0.0f, 1.0f)},
        HitCase{"FromBehind", 0.0f, 0.0f, glm::vec3(0.0f, 0.0f, 1.0f)},
        HitCase{"MemberFacingRight", 0.0f, 90.0f, glm::normalize(glm::vec3(3.0f, 0.0f, 1.0f))}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CarHitScene, OnlyCarsCountAndAHitMemberIsNotMetAgain) {
    engine::LogCapture quiet;
    engine::Runtime rt(testing_support::Options());
    engine::GameObject& member = rt.GetWorld().Adopt(MakeMember("Member", glm::vec3(0.0f), true));
    auto& hit = *member.Find("Body")->GetComponent<CarCollisionDetection>();
    engine::GameObject& other = rt.GetWorld().CreateObject("Wall");
    hit.OnTriggerEnter(other.AddComponent<engine::BoxCollider>());
    EXPECT_EQ(hit.HitCount(), 0);
    EXPECT_TRUE(hit.rb->IsKinematic());

    // A car drives across the member: one hit, then its collider is out of play.
    engine::GameObject& car = rt.GetWorld().CreateObject("Car");
    car.SetTag("Car");
    car.GetTransform().SetEulerAngles({0.0f, 90.0f, 0.0f});
    auto& box = car.AddComponent<engine::BoxCollider>();
    box.SetIsTrigger(true);
    auto& character = *member.GetComponent<gameplay::SplineCharacter>();
    for (int frame = 0; frame < 60; ++frame) {
        // The car goes from x = -3.0 to 2.9 in steps of 0.1 and is centred on the member at frame
        // 30, so a collider left in play would be met over many frames.
        car.GetTransform().SetPosition({-3.0f + 0.1f * static_cast<float>(frame), 0.0f, 0.0f});
        rt.Step(kFrame);
    }
    EXPECT_EQ(hit.HitCount(), 1);
    EXPECT_TRUE(character.IsRemoved());  // OnCarHit is wired to Remove
    // Physics has taken the body: it flies off upwards.
    EXPECT_GT(member.Find("Body")->GetTransform().Position().y, 1.0f);
}

TEST(CarHitScene, ACarThroughAStandingCrowdTakesTheMembersItMeets) {
    CrowdSetup setup{.members = 8, .bodies = true};
    setup.extra = [](Roots& roots, engine::GameObject&) {
        auto car = std::make_unique<engine::GameObject>("Car");
        car->SetTag("Car");
        // The leader stands at 20, so the 1.5 row is at 20 - 1.5 = 18.5; the nearest other row, at
        // 0.75, is at 19.25.
        car->GetTransform().SetPosition({-10.0f, 0.0f, 18.5f});  // across the 1.5 row
        car->GetTransform().SetEulerAngles({0.0f, 90.0f, 0.0f});
        auto& box = car->AddComponent<engine::BoxCollider>();
        box.SetIsTrigger(true);
        box.SetSize({0.5f, 1.0f, 1.0f});  // 0.5 along the track once turned
        roots.push_back(std::move(car));
    };
    CrowdScene scene(setup);
    scene.Boot();
    engine::GameObject& car = *scene.World().Find("Car");
    for (int frame = 0; frame < 80; ++frame) {
        // Nobody presses, so the rows stay put while the car crosses from x = -10 to 9.75.
        car.GetTransform().SetPosition({-10.0f + 0.25f * static_cast<float>(frame), 0.0f, 18.5f});
        scene.Frame();
    }
    EXPECT_TRUE(scene.Member(1).IsRemoved());  // (1.5, 0)
    EXPECT_EQ(scene.Controller().LostCount(), 1);
    EXPECT_EQ(scene.Controller().MemberCount(), 7u);
    EXPECT_EQ(gameplay::CollectCrowdStats(scene.World()).lost, 1);
}

}  // namespace
}  // namespace gameplay_test
