// The physics world built on Bullet's own broadphase (the benchmarks' yardstick) hears the same
// trigger contacts, in the same order, as on the engine's layered one.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

#include "physics_fixture.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace physics_test {
namespace {

constexpr int kCrowdLayer = 8;

// A crowd of kinematic trigger spheres on a layer that does not meet itself runs past a row of
// obstacles, and a finish box on the default layer sweeps back through the crowd. Returns
// every contact heard.
Journal PlayCrowd(engine::Broadphase broadphase) {
    engine::RuntimeOptions options = PhysicsTestOptions();
    options.physics.broadphase = broadphase;
    engine::Runtime rt(options);
    Journal journal;
    auto make = [&](const std::string& name, glm::vec3 at, const std::string& tag) {
        engine::GameObject& o = rt.GetWorld().CreateObject(name);
        o.GetTransform().SetPosition(at);
        o.SetTag(tag);
        o.AddComponent<ContactLog>(&journal);
        return &o;
    };
    std::vector<engine::GameObject*> members;
    for (int i = 0; i < 12; ++i) {
        engine::GameObject* m = make(fmt::format("m{}", i),
                                     {static_cast<float>(i % 4), 0.0f, -0.6f * (i / 4)}, "Animal");
        m->AddComponent<engine::Rigidbody>().SetIsKinematic(true);
        auto& sphere = m->AddComponent<engine::SphereCollider>();
        sphere.SetIsTrigger(true);
        sphere.SetLayer(kCrowdLayer);
        sphere.SetLayerMask(~(1 << kCrowdLayer));
        members.push_back(m);
    }
    for (int i = 0; i < 3; ++i)
        make(fmt::format("car{}", i), {static_cast<float>(i) * 1.5f, 0.0f, 4.0f + 3.0f * i}, "Car")
            ->AddComponent<engine::BoxCollider>();
    engine::GameObject* finish = make("finish", {1.5f, 0.0f, 20.0f}, "Finish");
    finish->AddComponent<engine::BoxCollider>().SetIsTrigger(true);

    for (int frame = 0; frame < 120; ++frame) {
        for (engine::GameObject* m : members) {
            glm::vec3 p = m->GetTransform().Position();
            m->GetTransform().SetPosition(p + glm::vec3(0.0f, 0.0f, 0.15f));
        }
        glm::vec3 f = finish->GetTransform().Position();
        finish->GetTransform().SetPosition(f - glm::vec3(0.0f, 0.0f, 0.1f));
        rt.Step(kPhysicsFrame);
    }
    return journal;
}

TEST(BroadphaseChoice, BulletsTreeHearsTheSameContactsInTheSameOrder) {
    Journal layered = PlayCrowd(engine::Broadphase::Layered);
    Journal bullet = PlayCrowd(engine::Broadphase::BulletTree);
    // The run meets cars and the finish: the comparison is not between two empty journals.
    ASSERT_GT(layered.size(), 40u);
    EXPECT_EQ(bullet, layered);
    // Members do not meet each other: every contact of a member is with a car or the finish.
    for (const std::string& line : layered) {
        const bool memberHears = line.find(" m") == line.find(' ');
        EXPECT_FALSE(memberHears && line.ends_with("(Animal)")) << line;
    }
}

}  // namespace
}  // namespace physics_test
