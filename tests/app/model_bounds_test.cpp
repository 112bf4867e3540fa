// The shipped templates' RenderBounds hold the meshes they stand for, in every pose their
// animators give them while running and spinning: a mesh reaching outside would vanish while
// its bounds are out of view.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "gameplay/hierarchy.h"
#include "platform/anim/animator.h"
#include "platform/app/asset_paths.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_bounds.h"
#include "platform/runtime/runtime.h"
#include "platform/serial/instantiate.h"

namespace app_test {
namespace {

// The names of the shipped templates whose own file declares RenderBounds.
std::vector<std::string> TemplatesWithBounds() {
    std::vector<std::string> names;
    for (const auto& entry :
         std::filesystem::directory_iterator(engine::FindAssetsRoot() / "templates")) {
        // The file is searched as plain text for the quoted key, not parsed. A template that only
        // nests another one with bounds is therefore left out, and the nested one is found through
        // its own file.
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        if (text.str().find("\"RenderBounds\"") != std::string::npos)
            names.push_back(entry.path().stem().string());
    }
    return names;
}

TEST(ShippedModels, EveryMeshLiesInsideItsRenderBoundsWhileRunningAndSpinning) {
    const std::vector<std::string> names = TemplatesWithBounds();
    ASSERT_FALSE(names.empty()) << "the animals' models declare their bounds";
    auto setup = app::GameSetup::Start(app::Options{}, app::GamePurpose::Report);
    engine::Runtime& rt = setup->Runtime();
    ASSERT_TRUE(rt.Boot("Level1"));
    rt.Step(1.0 / 60.0);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        engine::GameObject& model = engine::InstantiateTemplate(name);
        // Away from the origin, world space differs from model space, so a vertex matrix or a
        // sphere that alone missed the model's position would show up as a large distance.
        model.GetTransform().SetPosition({5.0f, 0.0f, 3.0f});
        std::vector<engine::Animator*> animators;
        gameplay::CollectInTree(model, animators);
        for (engine::Animator* a : animators) a->SetFloat(engine::Animator::kSpeed, 1.0f);
        std::vector<engine::MeshRenderer*> renderers;
        gameplay::CollectInTree(model, renderers);
        ASSERT_FALSE(renderers.empty());
        const engine::RenderRegistry& registry = rt.Render();
        // Starting at zero means vertices inside the sphere, whose distance is negative, leave it
        // unchanged.
        float worst = 0.0f;  // the largest distance outside, over every vertex and frame
        // 90 frames at 60 a second are 1.5 s: ten frames of running alone, then 80 frames after
        // the spin trigger.
        for (int frame = 0; frame < 90; ++frame) {
            if (frame == 10)
                for (engine::Animator* a : animators) a->SetTrigger(engine::Animator::kSpin);
            rt.Step(1.0 / 60.0);
            for (const engine::MeshRenderer* r : renderers) {
                // The bounds and their sphere are fetched again after every step, because the
                // animators move the meshes and the sphere has to be the one of the same frame as
                // the vertices.
                const engine::RenderBounds* bounds =
                    registry.BoundsOf(r->RenderBoundsIn(registry, registry.HierarchyVersion()));
                ASSERT_NE(bounds, nullptr) << r->GetGameObject().Path();
                const engine::BoundingSphere sphere = bounds->WorldSphere();
                const glm::mat4 world = r->WorldMatrix();
                for (const glm::vec3& p : r->Mesh()->positions) {
                    const glm::vec3 at(world * glm::vec4(p, 1.0f));
                    // With a radius of 1.0, a vertex 1.2 from the centre gives 0.2 and raises the
                    // worst value, while one at 0.9 gives -0.1 and does not.
                    worst = std::max(worst, glm::length(at - sphere.center) - sphere.radius);
                }
            }
        }
        // The small allowance is for float rounding in the matrix and length calculations.
        EXPECT_LE(worst, 1e-4f);
        // The model goes, and one more step runs, before the next template is instantiated, so
        // each template is measured in a world without the previous one.
        rt.GetWorld().Destroy(model);
        rt.Step(1.0 / 60.0);
    }
    rt.Shutdown();
}

}  // namespace
}  // namespace app_test
