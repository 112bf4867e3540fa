// Scene files name the physics components by type and set their fields; copies keep them.
#include <gtest/gtest.h>

#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/register_physics_components.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/serial/component_registry.h"
#include "platform/serial/instantiate.h"
#include "platform/serial/scene_loader.h"
#include "support/temp_assets.h"

namespace physics_test {

using engine::GameObject;

// Loads one object carrying four physics components from JSON, clones it, and checks the same
// fields on the loaded object and on its clone. The registry has to be filled before the load,
// because both the loader and the cloner are handed it. No frame is run, so the checks read back
// stored settings and not results of a simulation.
TEST(PhysicsComponents, SceneFilesSetEveryFieldAndCopiesKeepThem) {
    engine::ComponentRegistry registry;
    engine::RegisterPhysicsComponents(registry);
    serial_test::TempAssets assets;
    // The mask -257 is ~256, every bit set but bit 8, so the sphere on layer 8 masks out its own
    // layer and the sign has to survive parsing.
    auto file =
        assets.Write("scenes/physics.json", R"({"objects": [{"name": "Member", "components": [
        {"type": "Rigidbody", "mass": 3, "drag": 0.5, "angularDrag": 0.25, "useGravity": false,
         "isKinematic": true},
        {"type": "SphereCollider", "radius": 0.3, "center": [0, 1, -2], "isTrigger": true,
         "layer": 8, "layerMask": -257},
        {"type": "BoxCollider", "size": [1, 2, 3]},
        {"type": "CapsuleCollider", "radius": 0.2, "height": 1.5, "direction": "Z"}]}]})");
    auto roots = engine::LoadSceneFile(file, registry, assets.Templates());
    ASSERT_EQ(roots.size(), 1u);
    auto copy = engine::CloneDetached(*roots[0], registry);

    for (GameObject* o : {roots[0].get(), copy.get()}) {
        auto* rb = o->GetComponent<engine::Rigidbody>();
        // An ASSERT, since the next lines dereference the pointer.
        ASSERT_NE(rb, nullptr);
        EXPECT_EQ(rb->Mass(), 3.0f);
        EXPECT_EQ(rb->Drag(), 0.5f);
        EXPECT_EQ(rb->AngularDrag(), 0.25f);
        EXPECT_FALSE(rb->UseGravity());
        EXPECT_TRUE(rb->IsKinematic());
        auto* sphere = o->GetComponent<engine::SphereCollider>();
        ASSERT_NE(sphere, nullptr);
        // 0.3 has no exact binary form, so this holds only if the parsed number ends up as the
        // very float the literal gives.
        EXPECT_EQ(sphere->Radius(), 0.3f);
        EXPECT_EQ(sphere->Center(), glm::vec3(0.0f, 1.0f, -2.0f));
        EXPECT_TRUE(sphere->IsTrigger());
        EXPECT_EQ(sphere->Layer(), 8);
        EXPECT_EQ(sphere->LayerMask(), -257);
        auto* box = o->GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->Size(), glm::vec3(1.0f, 2.0f, 3.0f));
        // The box leaves isTrigger out, so this reads the default and shows that the sphere's true
        // stays with the sphere.
        EXPECT_FALSE(box->IsTrigger());
        auto* capsule = o->GetComponent<engine::CapsuleCollider>();
        ASSERT_NE(capsule, nullptr);
        EXPECT_EQ(capsule->Radius(), 0.2f);
        EXPECT_EQ(capsule->Height(), 1.5f);
        EXPECT_EQ(capsule->Direction(), engine::CapsuleDirection::Z);
    }
}

}  // namespace physics_test
