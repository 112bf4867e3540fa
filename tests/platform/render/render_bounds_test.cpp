// RenderBounds and the renderers below them: which bounds a renderer belongs to as the tree,
// the bounds' enabling and their registry entries change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/mesh_renderer.h"
#include "platform/render/render_bounds.h"
#include "render_fixture.h"

namespace render_test {
namespace {

class RenderBoundsTest : public RenderTest {
protected:
    // The bounds `renderer` belongs to now, or nullptr. Its batch's array of bounds, kept
    // from the last time it was asked for, must say the same.
    const engine::RenderBounds* BoundsOf(const engine::MeshRenderer& renderer) {
        const engine::RenderBounds* inBatch = BoundsInBatch(renderer);
        const engine::RenderBounds* own =
            Registry().BoundsOf(renderer.RenderBoundsIn(Registry(), Registry().HierarchyVersion()));
        EXPECT_EQ(inBatch, own) << renderer.GetGameObject().Name();
        return own;
    }

    const engine::RenderBounds* BoundsInBatch(const engine::MeshRenderer& renderer) {
        for (const auto& batch : Registry().Batches()) {
            const auto renderers = batch->Renderers();
            const auto handles = Registry().RendererBounds(*batch);
            EXPECT_EQ(handles.size(), renderers.size());
            for (std::size_t i = 0; i < renderers.size() && i < handles.size(); ++i)
                if (renderers[i] == &renderer) return Registry().BoundsOf(handles[i]);
        }
        ADD_FAILURE() << renderer.GetGameObject().Name() << " is not listed";
        return nullptr;
    }
};

TEST_F(RenderBoundsTest, ARendererBelongsToTheNearestEnabledBoundsOnItsObjectOrAbove) {
    engine::GameObject& root = World().CreateObject("Root");
    auto& outer = root.AddComponent<engine::RenderBounds>();
    engine::GameObject& middle = root.CreateChild("Middle");
    auto& inner = middle.AddComponent<engine::RenderBounds>();
    auto& leaf = middle.CreateChild("Leaf").AddComponent<engine::MeshRenderer>();
    auto& own = root.CreateChild("Own").AddComponent<engine::MeshRenderer>();
    auto& itself = own.GetGameObject().AddComponent<engine::RenderBounds>();
    engine::GameObject& loose = World().CreateObject("Loose");
    auto& alone = loose.AddComponent<engine::MeshRenderer>();

    EXPECT_EQ(BoundsOf(leaf), &inner);
    EXPECT_EQ(BoundsOf(own), &itself);
    EXPECT_EQ(BoundsOf(alone), nullptr);

    inner.SetEnabled(false);  // the nearer one goes: the outer one holds the leaf
    EXPECT_EQ(BoundsOf(leaf), &outer);
    inner.SetEnabled(true);  // and comes back, over a renderer that had chosen already
    EXPECT_EQ(BoundsOf(leaf), &inner);

    leaf.GetGameObject().SetParent(&loose);  // out from under both
    EXPECT_EQ(BoundsOf(leaf), nullptr);
    auto& added = loose.AddComponent<engine::RenderBounds>();  // bounds come to its new parent
    EXPECT_EQ(BoundsOf(leaf), &added);
    EXPECT_EQ(BoundsOf(alone), &added);

    World().Destroy(added);
    Frames(1);
    EXPECT_EQ(BoundsOf(leaf), nullptr);
}

TEST_F(RenderBoundsTest, TheBatchKeepsEachRenderersBoundsAsRenderersComeGoAndMove) {
    // Boxes of one batch under three models; the batch moves its last renderer into the gap
    // that a leaving one leaves.
    std::vector<engine::RenderBounds*> models;
    std::vector<engine::MeshRenderer*> boxes;
    for (int i = 0; i < 3; ++i) {
        engine::GameObject& model = World().CreateObject("Model " + std::to_string(i));
        models.push_back(&model.AddComponent<engine::RenderBounds>());
        boxes.push_back(
            &model.CreateChild("Box " + std::to_string(i)).AddComponent<engine::MeshRenderer>());
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(BoundsOf(*boxes[i]), models[i]);

    boxes[0]->SetEnabled(false);  // the last box takes the first place
    EXPECT_EQ(BoundsOf(*boxes[1]), models[1]);
    EXPECT_EQ(BoundsOf(*boxes[2]), models[2]);
    boxes[0]->SetEnabled(true);
    EXPECT_EQ(BoundsOf(*boxes[0]), models[0]);

    boxes[1]->GetGameObject().SetParent(&models[2]->GetGameObject());  // to another model
    EXPECT_EQ(BoundsOf(*boxes[1]), models[2]);
    World().Destroy(models[2]->GetGameObject());  // with both boxes in it
    Frames(1);
    EXPECT_EQ(BoundsOf(*boxes[0]), models[0]);
    auto& added =
        models[0]->GetGameObject().CreateChild("Added").AddComponent<engine::MeshRenderer>();
    EXPECT_EQ(BoundsOf(added), models[0]);
    EXPECT_EQ(BoundsOf(*boxes[0]), models[0]);
}

TEST_F(RenderBoundsTest, AHandleReadsAsGoneOnceItsBoundsAreUnlistedEvenWhereOthersTakeItsPlace) {
    auto& first = World().CreateObject("First").AddComponent<engine::RenderBounds>();
    const engine::BoundsHandle old = Registry().HandleOf(first);
    ASSERT_NE(old.generation, 0u);
    EXPECT_EQ(Registry().BoundsOf(old), &first);

    first.SetEnabled(false);
    EXPECT_EQ(Registry().BoundsOf(old), nullptr);
    EXPECT_EQ(Registry().HandleOf(first).generation, 0u);  // unlisted: a handle to none
    auto& second = World().CreateObject("Second").AddComponent<engine::RenderBounds>();
    const engine::BoundsHandle fresh = Registry().HandleOf(second);
    EXPECT_EQ(fresh.index, old.index);  // the free entry is used again
    EXPECT_EQ(Registry().BoundsOf(old), nullptr);
    EXPECT_EQ(Registry().BoundsOf(fresh), &second);
    EXPECT_EQ(Registry().BoundsIndexCount(), 1u);
}

TEST_F(RenderBoundsTest, TheWorldSphereFollowsTheObjectAndGrowsWithItsLargestScale) {
    engine::GameObject& o = World().CreateObject("Model");
    auto& bounds = o.AddComponent<engine::RenderBounds>();
    bounds.SetCenter({0.0f, 1.0f, 0.0f});
    bounds.SetRadius(0.5f);
    o.GetTransform().SetPosition({3.0f, 0.0f, -2.0f});
    o.GetTransform().SetLocalScale({1.0f, 4.0f, 2.0f});
    const engine::BoundingSphere sphere = bounds.WorldSphere();
    EXPECT_TRUE(NearVec3(sphere.center, {3.0f, 4.0f, -2.0f}));
    EXPECT_FLOAT_EQ(sphere.radius, 2.0f);
    bounds.SetRadius(-1.0f);
    EXPECT_FLOAT_EQ(bounds.WorldSphere().radius, 0.0f);
}

}  // namespace
}  // namespace render_test
