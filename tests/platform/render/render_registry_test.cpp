// The render registry: renderers, labels, lights and cameras list themselves while enabled on
// active objects, grouped by mesh, and unlist on disable, deactivation and destruction.
#include "platform/render/render_registry.h"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <algorithm>
#include <set>

#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/mesh_source.h"
#include "platform/render/primitive_meshes.h"
#include "platform/render/text_mesh.h"
#include "platform/runtime/engine.h"
#include "render_fixture.h"

using engine::GameObject;
using engine::MeshBatch;
using engine::MeshKind;
using engine::MeshRenderer;
using render_test::NearVec3;

namespace {

// Drives the render registry through a world of game objects and checks what it lists, how it
// groups renderers into batches and what it hands out to draw. The tests change renderers, their
// objects or their parents through the ordinary setters, then read the result back from the
// batches and from CollectDraws, mostly as sets so that order does not count. Destroy takes effect
// only when the world flushes, so a flush stands between a destruction and the checks on it.
// GeneratedMesh stands for a component that supplies its own mesh.
class GeneratedMesh : public engine::Component, public engine::MeshSource {
public:
    const engine::MeshData& Mesh() const override { return mesh; }
    engine::MeshData mesh = engine::MakePlaneMesh();
};

class RenderRegistryTest : public render_test::RenderTest {
protected:
    // The component is added first and given its kind afterwards, so on an active object a kind
    // other than the initial one also moves a renderer that is already listed.
    MeshRenderer& Renderer(const std::string& name, MeshKind kind = MeshKind::Box,
                           GameObject* parent = nullptr) {
        GameObject& o = parent ? parent->CreateChild(name) : World().CreateObject(name);
        auto& r = o.AddComponent<MeshRenderer>();
        r.SetKind(kind);
        return r;
    }
    // Returns nullptr when no batch has the key, which is how a test sees that a custom batch has
    // gone.
    const MeshBatch* BatchOf(engine::MeshKey key) {
        for (const auto& b : rt.Render().Batches())
            if (b->Key() == key) return b.get();
        return nullptr;
    }
    // Primitive kinds have source 0 in their key. For Custom this would find only the renderers
    // without a source.
    std::set<const MeshRenderer*> Listed(MeshKind kind) {
        const MeshBatch* batch = BatchOf({kind, 0});
        std::set<const MeshRenderer*> out;
        if (batch) out.insert(batch->Renderers().begin(), batch->Renderers().end());
        return out;
    }
    // A set would swallow a renderer that is drawn twice, so its size is compared with the number
    // of draws.
    std::set<const MeshRenderer*> Drawn() {
        std::vector<engine::MeshDraw> draws;
        Registry().CollectDraws(draws);
        std::set<const MeshRenderer*> out;
        for (const auto& d : draws) out.insert(d.renderer);
        EXPECT_EQ(out.size(), draws.size()) << "a renderer is drawn twice";
        return out;
    }
};

}  // namespace

TEST_F(RenderRegistryTest, RenderersAreListedOnlyWhileEnabledOnAnActiveObject) {
    GameObject& group = World().CreateObject("group");
    MeshRenderer& a = Renderer("a", MeshKind::Box, &group);
    MeshRenderer& b = Renderer("b", MeshKind::Box);
    EXPECT_EQ(Listed(MeshKind::Box), (std::set<const MeshRenderer*>{&a, &b}));
    EXPECT_EQ(Registry().RendererCount(), 2u);

    a.SetEnabled(false);
    EXPECT_FALSE(a.IsListed());
    EXPECT_EQ(Drawn(), (std::set<const MeshRenderer*>{&b}));
    a.SetEnabled(true);
    group.SetActive(false);  // deactivating a parent unlists the children's renderers
    EXPECT_EQ(Drawn(), (std::set<const MeshRenderer*>{&b}));
    group.SetActive(true);
    EXPECT_EQ(Drawn(), (std::set<const MeshRenderer*>{&a, &b}));

    engine::Destroy(b.GetGameObject());
    EXPECT_TRUE(b.IsListed());  // present until the frame ends
    World().FlushDestroyed();
    EXPECT_EQ(Drawn(), (std::set<const MeshRenderer*>{&a}));
    // The object stays; only its renderer goes, and that alone must unlist it.
    engine::Destroy(a);  // the component alone
    World().FlushDestroyed();
    EXPECT_EQ(Registry().RendererCount(), 0u);
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(RenderRegistryTest, RemovalsInAnyOrderKeepEveryOtherRendererListedOnce) {
    std::vector<MeshRenderer*> all;
    // Even numbers are boxes and odd ones spheres, so the removals below leave gaps in two
    // batches.
    for (int i = 0; i < 40; ++i)
        all.push_back(&Renderer(fmt::format("r{}", i), i % 2 ? MeshKind::Sphere : MeshKind::Box));
    std::set<const MeshRenderer*> expected(all.begin(), all.end());
    // Remove from the front, the back and the middle, by each of the ways out.
    for (int i : {0, 39, 17, 1, 38, 20, 21, 5, 33}) {
        MeshRenderer* r = all[static_cast<std::size_t>(i)];
        // The remainder picks the way out: 0, 39, 21 and 33 are disabled, 1 has its object
        // deactivated, and 17, 38, 20 and 5 are destroyed.
        switch (i % 3) {
            case 0: r->SetEnabled(false); break;
            case 1: r->GetGameObject().SetActive(false); break;
            default: engine::Destroy(r->GetGameObject()); break;
        }
        World().FlushDestroyed();
        // After the flush `r` may point to a destroyed renderer, so it serves only as a key here
        // and must not be dereferenced.
        expected.erase(r);
        ASSERT_EQ(Drawn(), expected);
    }
    std::set<const MeshRenderer*> boxes = Listed(MeshKind::Box), spheres = Listed(MeshKind::Sphere);
    for (const MeshRenderer* r : expected)
        EXPECT_EQ((r->Kind() == MeshKind::Box ? boxes : spheres).count(r), 1u);
    // Each survivor is in the set of its kind, and equal totals rule out extras: 17 boxes and 14
    // spheres make the 31 left of 40.
    EXPECT_EQ(boxes.size() + spheres.size(), expected.size());
}

TEST_F(RenderRegistryTest, RenderersAreGroupedByMeshAndMoveWhenTheirKindChanges) {
    MeshRenderer& box = Renderer("box");
    MeshRenderer& ball = Renderer("ball", MeshKind::Sphere);
    MeshRenderer& pill = Renderer("pill", MeshKind::Capsule);
    EXPECT_EQ(Listed(MeshKind::Sphere), (std::set<const MeshRenderer*>{&ball}));
    // The renderer is listed while its kind changes, so it must leave the sphere batch and join
    // the capsule batch in one go.
    ball.SetKind(MeshKind::Capsule);
    EXPECT_TRUE(Listed(MeshKind::Sphere).empty());
    EXPECT_EQ(Listed(MeshKind::Capsule), (std::set<const MeshRenderer*>{&ball, &pill}));
    EXPECT_EQ(ball.ListedKey(), (engine::MeshKey{MeshKind::Capsule, 0}));

    std::vector<engine::MeshDraw> draws;
    Registry().CollectDraws(draws);
    ASSERT_EQ(draws.size(), 3u);
    for (const auto& d : draws) {
        // Compares addresses: draws point to the shared primitive mesh, not to a copy for each
        // renderer.
        EXPECT_EQ(d.mesh, &engine::PrimitiveMesh(d.key.kind));
        EXPECT_EQ(d.key.kind, d.renderer->Kind());
    }
    // Draws come batch by batch: all capsules together.
    auto firstCapsule = std::find_if(draws.begin(), draws.end(),
                                     [](const auto& d) { return d.key.kind == MeshKind::Capsule; });
    // Both checks are fatal because the line after them dereferences the second capsule's draw.
    ASSERT_NE(firstCapsule, draws.end());
    ASSERT_NE(firstCapsule + 1, draws.end());
    EXPECT_EQ((firstCapsule + 1)->key.kind, MeshKind::Capsule);
    (void)box;
}

TEST_F(RenderRegistryTest, DrawsCarryTheWorldMatrixAndEachRenderersOwnColour) {
    GameObject& parent = World().CreateObject("parent");
    parent.GetTransform().SetPosition({0, 0, 10});
    parent.GetTransform().SetEulerAngles({0, 90, 0});
    MeshRenderer& a = Renderer("a", MeshKind::Box, &parent);
    a.GetTransform().SetLocalPosition({0, 0, 2});
    a.GetTransform().SetLocalScale({2, 1, 1});
    MeshRenderer& b = Renderer("b");
    a.SetColor({1, 0, 0, 1});
    // Writes through the material instead of the setter; the colour must reach b's draw and leave
    // a's alone.
    b.GetMaterial().color = {0, 0, 1, 1};
    // Replaces only the alpha, so the red set before stays: (1, 0, 0, 0.25).
    a.SetAlpha(0.25f);

    std::vector<engine::MeshDraw> draws;
    Registry().CollectDraws(draws);
    ASSERT_EQ(draws.size(), 2u);
    for (const auto& d : draws) {
        const MeshRenderer& r = *d.renderer;
        EXPECT_EQ(d.world, r.GetTransform().LocalToWorldMatrix());
        EXPECT_EQ(d.color, r.Color());
    }
    EXPECT_EQ(a.Color(), glm::vec4(1, 0, 0, 0.25f));
    EXPECT_EQ(b.Color(), glm::vec4(0, 0, 1, 1));
    // The fourth column holds the translation. The parent's turn of 90 degrees about Y takes the
    // local (0, 0, 2) to (2, 0, 0), and its position adds (0, 0, 10). The renderer's own scale has
    // no part in it.
    EXPECT_TRUE(NearVec3(glm::vec3(a.WorldMatrix()[3]), {2, 0, 10}));
}

TEST_F(RenderRegistryTest, ACustomRendererDrawsTheMeshOfItsSourceWhileTheSourceExists) {
    GameObject& track = World().CreateObject("track");
    auto& source = track.AddComponent<GeneratedMesh>();
    auto& renderer = track.AddComponent<MeshRenderer>();
    renderer.SetKind(MeshKind::Custom);
    // The key of a custom mesh carries the instance id of its source, so renderers with the same
    // source share a batch and those with different sources do not.
    engine::MeshKey key{MeshKind::Custom, source.InstanceId()};
    EXPECT_EQ(renderer.ListedKey(), key);
    ASSERT_NE(BatchOf(key), nullptr);
    EXPECT_EQ(BatchOf(key)->Mesh(), &source.mesh);
    EXPECT_EQ(renderer.Mesh(), &source.mesh);

    // A second renderer elsewhere names the same source through its setting: same batch.
    auto& copy = World().CreateObject("copy").AddComponent<MeshRenderer>();
    copy.SetMeshSourceObject(&track);
    copy.SetKind(MeshKind::Custom);
    EXPECT_EQ(copy.ListedKey(), key);
    EXPECT_EQ(BatchOf(key)->Renderers().size(), 2u);

    engine::Destroy(source);
    World().FlushDestroyed();
    // Both renderers are still enabled and their batch still stands, but the mesh belonged to the
    // destroyed component, so they must give nullptr instead of its old address.
    EXPECT_EQ(renderer.Mesh(), nullptr);
    EXPECT_TRUE(Drawn().empty());  // nothing to draw, nothing dangling
    renderer.SetEnabled(false);
    copy.SetEnabled(false);
    EXPECT_EQ(BatchOf(key), nullptr);  // the custom batch goes with its last renderer
    // The batches of the primitive kinds remain even when empty, one for each kind; only custom
    // ones come and go.
    EXPECT_EQ(Registry().Batches().size(),
              static_cast<std::size_t>(engine::kPrimitiveMeshKindCount));
}

TEST_F(RenderRegistryTest, ACustomRendererWithoutSourceFindsOneWhenRefreshed) {
    GameObject& track = World().CreateObject("track");
    auto& renderer = track.AddComponent<MeshRenderer>();
    renderer.SetKind(MeshKind::Custom);
    // Without a source the renderer is still listed, under source 0, but yields no draw.
    EXPECT_EQ(renderer.ListedKey(), (engine::MeshKey{MeshKind::Custom, 0}));
    EXPECT_TRUE(Drawn().empty());
    auto& source = track.AddComponent<GeneratedMesh>();
    // Looks for the source again and moves the listed renderer from source 0 to the key of the
    // component just added.
    renderer.RefreshMeshSource();
    EXPECT_EQ(renderer.ListedKey(), (engine::MeshKey{MeshKind::Custom, source.InstanceId()}));
    EXPECT_EQ(Drawn(), (std::set<const MeshRenderer*>{&renderer}));
}

TEST_F(RenderRegistryTest, LabelsLightsAndCamerasAreListedTheSameWay) {
    auto& label = World().CreateObject("label").AddComponent<engine::TextMesh>();
    auto& dim = World().CreateObject("dim").AddComponent<engine::Light>();
    auto& sun = World().CreateObject("sun").AddComponent<engine::Light>();
    auto& camera = World().CreateObject("camera").AddComponent<engine::Camera>();
    auto& vcam = World().CreateObject("vcam").AddComponent<engine::VirtualCamera>();
    dim.SetIntensity(0.5f);
    sun.SetIntensity(1.5f);
    EXPECT_EQ(Registry().Texts().size(), 1u);
    EXPECT_EQ(Registry().Lights().size(), 2u);
    // The brighter light wins, 1.5 against 0.5, although the dim one was created first; once the
    // sun is disabled the dim one takes over.
    EXPECT_EQ(Registry().MainLight(), &sun);
    EXPECT_EQ(Registry().Cameras().size(), 1u);
    EXPECT_EQ(Registry().LiveVirtualCamera(), &vcam);

    // The four go out in different ways: a deactivated object, a disabled component, a destroyed
    // object and a destroyed component.
    label.GetGameObject().SetActive(false);
    sun.SetEnabled(false);
    engine::Destroy(camera.GetGameObject());
    engine::Destroy(vcam);
    World().FlushDestroyed();
    EXPECT_TRUE(Registry().Texts().empty());
    EXPECT_EQ(Registry().MainLight(), &dim);
    EXPECT_TRUE(Registry().Cameras().empty());
    EXPECT_EQ(Registry().LiveVirtualCamera(), nullptr);
}

TEST_F(RenderRegistryTest, TheLightShinesAlongItsObjectsForwardAxis) {
    auto& light = World().CreateObject("sun").AddComponent<engine::Light>();
    // A pitch of 90 degrees turns the forward axis +Z to straight down; the tolerance allows for
    // rounding in the rotation.
    light.GetTransform().SetEulerAngles({90, 0, 0});
    EXPECT_TRUE(NearVec3(light.Direction(), {0, -1, 0}, 1e-5f));
}

TEST_F(RenderRegistryTest, ObjectsBuiltOutsideTheWorldAreListedOnlyOnceAdopted) {
    auto detached = std::make_unique<GameObject>("detached");
    auto& r = detached->AddComponent<MeshRenderer>();
    EXPECT_FALSE(r.IsListed());
    // Only ownership moves, not the object itself, so `r` stays valid across the call.
    World().Adopt(std::move(detached));
    EXPECT_TRUE(r.IsListed());
}

TEST(RenderRegistryLifetime, ARegistryThatGoesFirstLeavesNoDanglingOwnerBehind) {
    // Declared outside the block so that the renderer and the label outlive the runtime and its
    // registry.
    GameObject detached("detached");
    auto& r = detached.AddComponent<MeshRenderer>();
    auto& label = detached.AddComponent<engine::TextMesh>();
    {
        engine::Runtime rt(render_test::TestOptions());
        r.OnEnable();  // steps are public; list by hand, outside the world
        label.OnEnable();
        ASSERT_TRUE(r.IsListed());
        ASSERT_TRUE(label.IsListed());
    }
    // Nobody called OnDisable, so the registry's own end must have told its entries that they are
    // no longer listed. Otherwise the OnDisable below would reach for a registry that is gone.
    EXPECT_FALSE(r.IsListed());
    EXPECT_FALSE(label.IsListed());
    EXPECT_EQ(r.ListedKey(), engine::MeshKey{});
    r.OnDisable();  // no registry to reach: nothing happens
}
