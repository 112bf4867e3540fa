// The 3D renderer on a real (software) OpenGL context: instanced grouping, blending, mesh
// uploads, lighting and labels, checked on the drawn pixels and the renderer's counts.
#include "gl_fixture.h"
#include "platform/render/mesh_source.h"
#include "platform/render/primitive_meshes.h"
#include "platform/render/render_bounds.h"
#include "platform/render/text_mesh.h"
#include "platform/serial/component_registry.h"

namespace window_test {
namespace {

using engine::MeshKind;

// A mesh source whose mesh the test changes.
class TestMeshSource : public engine::Component, public engine::MeshSource {
public:
    const engine::MeshData& Mesh() const override { return mesh; }
    engine::MeshData mesh = engine::MakeBoxMesh();
};

glm::vec2 ScreenOf(const engine::Camera& camera, glm::vec3 world) {
    return glm::vec2(camera.WorldToScreenPoint(world, glm::vec2(kWidth, kHeight)));
}

TEST_F(SceneOnGl, OpaqueObjectsOfOneMeshShareOneInstancedDraw) {
    AddCamera();
    for (int i = 0; i < 40; ++i)
        AddMesh(MeshKind::Box, {i % 8 - 4.0f, i / 8 - 2.0f, 20.0f}, {0.8f, 0.2f, 0.2f, 1.0f});
    for (int i = 0; i < 25; ++i)
        AddMesh(MeshKind::Sphere, {i % 5 - 2.0f, i / 5 - 2.0f, 15.0f}, {0.2f, 0.8f, 0.2f, 1.0f});
    AddMesh(MeshKind::Capsule, {0.0f, 0.0f, 10.0f}, {0.2f, 0.2f, 0.8f, 1.0f});
    Frame();
    const auto& stats = view->Scene().Stats();
    EXPECT_EQ(stats.meshDraws, 3);
    EXPECT_EQ(stats.instances, 66);
    // More objects of the same meshes: still one draw a mesh.
    for (int i = 0; i < 100; ++i)
        AddMesh(MeshKind::Box, {i % 10 - 5.0f, i / 10 - 5.0f, 30.0f}, {0.5f, 0.5f, 0.5f, 1.0f});
    Frame();
    EXPECT_EQ(view->Scene().Stats().meshDraws, 3);
    EXPECT_EQ(view->Scene().Stats().instances, 166);
}

TEST_F(SceneOnGl, ObjectAppearsInItsColourWhereTheCameraSeesIt) {
    engine::Camera& camera = AddCamera({0.0f, 0.0f, 0.0f, 1.0f});
    // Light shining along the camera's view: the faces towards the camera are fully lit.
    engine::GameObject& sun = World().CreateObject("Sun");
    sun.AddComponent<engine::Light>().SetColor(glm::vec3(1.0f));
    AddMesh(MeshKind::Box, {-1.5f, 0.0f, 6.0f}, {1.0f, 0.0f, 0.0f, 1.0f});
    AddMesh(MeshKind::Sphere, {1.5f, 0.0f, 6.0f}, {0.0f, 0.0f, 1.0f, 1.0f});
    Frame();
    glm::vec4 left = PixelAt(ScreenOf(camera, {-1.5f, 0.0f, 5.5f}));
    glm::vec4 right = PixelAt(ScreenOf(camera, {1.5f, 0.0f, 5.5f}));
    EXPECT_GT(left.r, 0.9f);
    EXPECT_LT(left.g + left.b, 0.1f);
    EXPECT_GT(right.b, 0.9f);
    EXPECT_LT(right.r + right.g, 0.1f);
    // Between them: the background.
    glm::vec4 between = PixelAt(ScreenOf(camera, {0.0f, 0.0f, 6.0f}));
    EXPECT_LT(between.r + between.g + between.b, 0.05f);
}

TEST_F(SceneOnGl, UnlitSidesKeepAmbientLight) {
    engine::Camera& camera = AddCamera();
    // The light shines towards the camera: the face the camera sees is turned away from it.
    engine::GameObject& sun = World().CreateObject("Sun");
    sun.GetTransform().SetRotation(glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));
    sun.AddComponent<engine::Light>().SetColor(glm::vec3(1.0f));
    AddMesh(MeshKind::Box, {0.0f, 0.0f, 6.0f}, {1.0f, 1.0f, 1.0f, 1.0f});
    Frame();
    glm::vec4 face = PixelAt(ScreenOf(camera, {0.0f, 0.0f, 5.5f}));
    EXPECT_GT(face.r, engine::SceneRenderer::kAmbient * 0.7f);
    EXPECT_LT(face.r, engine::SceneRenderer::kAmbient * 1.2f);
}

TEST_F(SceneOnGl, TranslucentObjectsBlendOverOpaqueOnesAndInvisibleOnesAreSkipped) {
    engine::Camera& camera = AddCamera();
    World().CreateObject("Sun").AddComponent<engine::Light>().SetColor(glm::vec3(1.0f));
    // Created first, so a renderer that ignored alpha order would draw it first.
    AddMesh(MeshKind::Box, {0.0f, 0.0f, 5.0f}, {1.0f, 0.0f, 0.0f, 0.5f}, "glass");
    AddMesh(MeshKind::Box, {0.0f, 0.0f, 8.0f}, {0.0f, 1.0f, 0.0f, 1.0f}, "wall");
    AddMesh(MeshKind::Sphere, {2.0f, 0.0f, 6.0f}, {1.0f, 1.0f, 1.0f, 0.0f}, "ghost");
    Frame();
    glm::vec4 mixed = PixelAt(ScreenOf(camera, {0.0f, 0.0f, 4.5f}));
    EXPECT_NEAR(mixed.r, 0.5f, 0.08f);
    EXPECT_NEAR(mixed.g, 0.5f, 0.08f);
    glm::vec4 ghost = PixelAt(ScreenOf(camera, {2.0f, 0.0f, 6.0f}));
    EXPECT_LT(ghost.r + ghost.g + ghost.b, 0.05f);
    const auto& stats = view->Scene().Stats();
    EXPECT_EQ(stats.instances, 2);
    // Opaque box batch, then the blended run.
    EXPECT_EQ(stats.meshDraws, 2);
}

TEST_F(SceneOnGl, MeshesUploadOncePerVersion) {
    AddCamera();
    engine::GameObject& track = World().CreateObject("Track");
    track.GetTransform().SetPosition({0.0f, 0.0f, 6.0f});
    auto& source = track.AddComponent<TestMeshSource>();
    auto& renderer = track.AddComponent<engine::MeshRenderer>();
    renderer.SetKind(MeshKind::Custom);
    renderer.RefreshMeshSource();
    Frame();
    const long afterFirst = view->Scene().Meshes().UploadCount();
    EXPECT_EQ(afterFirst, 1);
    Frame();
    Frame();
    EXPECT_EQ(view->Scene().Meshes().UploadCount(), afterFirst);
    source.mesh = engine::MakeSphereMesh();
    source.mesh.version = 7;
    Frame();
    EXPECT_EQ(view->Scene().Meshes().UploadCount(), afterFirst + 1);
    EXPECT_EQ(view->Scene().Stats().triangles, source.mesh.TriangleCount());
    // The custom mesh's GPU copy goes with its last renderer.
    World().Destroy(track);
    Frame();
    Frame();
    EXPECT_EQ(view->Scene().Meshes().Size(), 0u);
}

TEST_F(SceneOnGl, LabelsAreDrawnInTheirObjectsPlane) {
    engine::Camera& camera = AddCamera();
    engine::GameObject& o = World().CreateObject("Count");
    o.GetTransform().SetPosition({0.0f, 0.0f, 5.0f});
    auto& label = o.AddComponent<engine::TextMesh>();
    label.SetText("88");
    label.SetCharacterSize(2.0f);
    Frame();
    EXPECT_EQ(view->Scene().Stats().labels, 1);
    glm::vec2 centre = ScreenOf(camera, {0.0f, 0.0f, 5.0f});
    int cx = static_cast<int>(centre.x), cy = static_cast<int>(centre.y);
    EXPECT_GT(BrightPixels(cx - 60, cy - 40, cx + 60, cy + 40), 200);
    // Turned edge-on to the camera, the label has no area left.
    o.GetTransform().SetRotation(glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 1, 0)));
    Frame();
    EXPECT_LT(BrightPixels(cx - 60, cy - 40, cx + 60, cy + 40), 20);
}

TEST_F(SceneOnGl, ObjectsWhollyOutOfViewAreNotDrawnAndObjectsAcrossTheEdgeAre) {
    engine::Camera& camera = AddCamera();
    World().CreateObject("Sun").AddComponent<engine::Light>().SetColor(glm::vec3(1.0f));
    // At depth 10 the picture reaches 10 tan 30 x 9/16 = 3.25 to either side.
    AddMesh(MeshKind::Box, {0.0f, 0.0f, 10.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, "middle");
    AddMesh(MeshKind::Box, {0.0f, 0.0f, -10.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, "behind");
    AddMesh(MeshKind::Sphere, {30.0f, 0.0f, 10.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, "beside");
    AddMesh(MeshKind::Box, {0.0f, 0.0f, 1500.0f}, {1.0f, 1.0f, 1.0f, 0.5f}, "beyond far, glass");
    AddMesh(MeshKind::Box, {3.5f, 0.0f, 10.0f}, {1.0f, 0.0f, 0.0f, 1.0f}, "across the edge");
    Frame();
    const auto& stats = view->Scene().Stats();
    EXPECT_EQ(stats.instances, 2);
    EXPECT_EQ(stats.culled, 3);
    EXPECT_EQ(stats.triangles, 2u * engine::MakeBoxMesh().TriangleCount());
    // The part of the red box inside the picture shows at the right edge.
    glm::vec2 edge = ScreenOf(camera, {3.02f, 0.0f, 9.5f});
    ASSERT_LT(edge.x, kWidth);
    glm::vec4 red = PixelAt(edge);
    EXPECT_GT(red.r, 0.5f);
    EXPECT_LT(red.g, 0.1f);
}

TEST_F(SceneOnGl, RoundObjectsSmallOnTheScreenAreDrawnWithFewerTriangles) {
    AddCamera();
    // A sphere of radius 0.5 covers 0.5 / (depth tan 30) x 240 pixels: 69 at depth 3, about
    // 7 at depth 30 and about 2 at depth 100.
    AddMesh(MeshKind::Sphere, {0.0f, 0.0f, 3.0f}, {1.0f, 1.0f, 1.0f, 1.0f});
    AddMesh(MeshKind::Sphere, {0.0f, 2.0f, 30.0f}, {1.0f, 1.0f, 1.0f, 1.0f});
    AddMesh(MeshKind::Sphere, {0.0f, 5.0f, 100.0f}, {1.0f, 1.0f, 1.0f, 1.0f});
    AddMesh(MeshKind::Sphere, {1.0f, 5.0f, 100.0f}, {1.0f, 1.0f, 1.0f, 1.0f});
    Frame();
    const auto& stats = view->Scene().Stats();
    EXPECT_EQ(stats.detailInstances[0], 1);
    EXPECT_EQ(stats.detailInstances[1], 1);
    EXPECT_EQ(stats.detailInstances[2], 2);
    EXPECT_EQ(stats.meshDraws, 3);  // one instanced draw per level in use
    EXPECT_EQ(stats.triangles, engine::DetailMesh(MeshKind::Sphere, 0)->TriangleCount() +
                                   engine::DetailMesh(MeshKind::Sphere, 1)->TriangleCount() +
                                   2 * engine::DetailMesh(MeshKind::Sphere, 2)->TriangleCount());
}

TEST_F(SceneOnGl, DrawsSplitBetweenFlushesGiveTheSamePicture) {
    AddCamera({0.1f, 0.2f, 0.3f, 1.0f});
    World().CreateObject("Sun").AddComponent<engine::Light>().SetColor(glm::vec3(1.0f));
    // Overlapping spheres and boxes, opaque and translucent: the order of the parts and the
    // instances each part starts from decide who covers whom.
    for (int i = 0; i < 30; ++i) {
        const glm::vec3 at(i % 6 * 0.7f - 1.8f, i / 6 * 0.7f - 1.4f, 8.0f + 0.3f * (i % 4));
        AddMesh(i % 3 ? MeshKind::Sphere : MeshKind::Box, at,
                {0.2f + 0.025f * i, 1.0f - 0.03f * i, 0.5f, i % 5 == 0 ? 0.5f : 1.0f});
    }
    view->Scene().SetTrianglesPerFlush(0);
    Frame();
    const std::vector<std::uint8_t> whole = pixels;
    const auto& stats = view->Scene().Stats();
    const int wholeCalls = stats.drawCalls;
    const int wholeMeshDraws = stats.meshDraws;
    EXPECT_EQ(stats.flushes, 2);  // after the clear and at the end
    // Budgets of a triangle (the frame then goes in as many parts as it may), of a few
    // spheres, and of most of the scene.
    for (std::size_t budget : {std::size_t{1}, std::size_t{700}, std::size_t{5000}}) {
        view->Scene().SetTrianglesPerFlush(budget);
        rt->Step(0.0);
        view->Draw(*rt, 0.0f);
        EXPECT_GT(stats.flushes, 2) << budget;
        EXPECT_LE(stats.flushes, static_cast<int>(engine::SceneRenderer::kMaxParts) + 2) << budget;
        EXPECT_GE(stats.drawCalls, wholeCalls) << budget;
        EXPECT_EQ(stats.meshDraws, wholeMeshDraws) << budget;  // the same grouping, in parts
        EXPECT_TRUE(view->Target().ReadPixels() == whole) << budget;
    }
}

TEST_F(SceneOnGl, APlaneUnderTheWholePictureSparesTheColourClearAndNothingOldShows) {
    AddCamera({1.0f, 0.0f, 0.0f, 1.0f});
    World().CreateObject("Sun").AddComponent<engine::Light>().SetColor(glm::vec3(1.0f));
    // A wall across the view at depth 10, its front towards the camera, and a box before it.
    engine::MeshRenderer& wall =
        AddMesh(MeshKind::Plane, {0.0f, 0.0f, 10.0f}, {0.2f, 0.6f, 0.3f, 1.0f}, "Wall");
    wall.GetTransform().SetRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0)));
    wall.GetTransform().SetLocalScale({100.0f, 1.0f, 100.0f});
    AddMesh(MeshKind::Box, {0.0f, 0.0f, 6.0f}, {0.9f, 0.9f, 0.2f, 1.0f});
    const auto& stats = view->Scene().Stats();
    auto redPixels = [&] {
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const glm::vec4 p = Pixel(x, y);
                if (p.r > 0.9f && p.g + p.b < 0.1f) ++n;
            }
        return n;
    };
    view->Scene().SetSkipCoveredClear(false);
    Frame();
    EXPECT_TRUE(stats.colorCleared);
    EXPECT_EQ(redPixels(), 0);
    const std::vector<std::uint8_t> cleared = pixels;

    // A wall too small to cover: the colour is cleared, and the background shows around it.
    view->Scene().SetSkipCoveredClear(true);
    wall.GetTransform().SetLocalScale({2.0f, 1.0f, 2.0f});
    Frame();
    EXPECT_TRUE(stats.colorCleared);
    EXPECT_GT(redPixels(), kWidth * kHeight / 2);
    // Covering again, uncleared: the wall draws over every pixel of the red picture before.
    wall.GetTransform().SetLocalScale({100.0f, 1.0f, 100.0f});
    Frame();
    EXPECT_FALSE(stats.colorCleared);
    EXPECT_TRUE(pixels == cleared);
    // A translucent wall lets the background through: cleared again.
    wall.SetColor({0.2f, 0.6f, 0.3f, 0.5f});
    Frame();
    EXPECT_TRUE(stats.colorCleared);
}

// A model of two parts under a RenderBounds that holds both.
engine::RenderBounds& AddModel(engine::World& world, glm::vec3 at, glm::vec4 color) {
    engine::GameObject& model = world.CreateObject("Model");
    model.GetTransform().SetPosition(at);
    auto& bounds = model.AddComponent<engine::RenderBounds>();
    bounds.SetCenter({0.0f, 0.25f, 0.0f});
    bounds.SetRadius(0.9f);
    for (int part = 0; part < 2; ++part) {
        engine::GameObject& o = model.CreateChild(part ? "Head" : "Body");
        o.GetTransform().SetLocalPosition({0.0f, 0.5f * part, 0.2f * part});
        o.GetTransform().SetLocalScale(glm::vec3(part ? 0.5f : 0.8f));
        auto& r = o.AddComponent<engine::MeshRenderer>();
        r.SetKind(part ? MeshKind::Sphere : MeshKind::Box);
        r.SetColor(color);
    }
    return bounds;
}

TEST_F(SceneOnGl, ModelsWhoseBoundsAreOutOfViewAreLeftOutAndThePictureStaysTheSame) {
    AddCamera({0.1f, 0.2f, 0.3f, 1.0f});
    World().CreateObject("Sun").AddComponent<engine::Light>().SetColor(glm::vec3(1.0f));
    // In view, across the edges of the view, and behind the camera.
    std::vector<engine::RenderBounds*> models;
    for (int i = 0; i < 24; ++i) {
        const float x = static_cast<float>(i % 8) * 1.1f - 4.0f;
        const float z = i < 16 ? 6.0f + static_cast<float>(i / 8) : -5.0f;
        models.push_back(&AddModel(World(), {x, 0.0f, z}, {0.9f, 0.04f * i, 0.3f, 1.0f}));
    }
    Frame();
    const std::vector<std::uint8_t> bounded = pixels;
    const auto stats = view->Scene().Stats();
    EXPECT_EQ(stats.culled + stats.instances, 48);
    EXPECT_GE(stats.culled, 16);  // at least the eight models behind the camera
    for (engine::RenderBounds* b : models) b->SetEnabled(false);
    Frame();
    EXPECT_TRUE(pixels == bounded);
    EXPECT_EQ(view->Scene().Stats().instances, stats.instances);
    EXPECT_EQ(view->Scene().Stats().culled, stats.culled);
}

TEST_F(SceneOnGl, ARendererIsLeftOutWithItsBoundsEvenWhereItReachesIntoView) {
    AddCamera();
    // Bounds far to the side of the view, whose renderer lies in the middle of it: the bounds
    // decide, as they promise to hold the renderer.
    engine::GameObject& model = World().CreateObject("Model");
    model.GetTransform().SetPosition({40.0f, 0.0f, 6.0f});
    auto& bounds = model.AddComponent<engine::RenderBounds>();
    bounds.SetRadius(0.5f);
    engine::GameObject& part = model.CreateChild("Part");
    part.GetTransform().SetPosition({0.0f, 0.0f, 6.0f});
    part.AddComponent<engine::MeshRenderer>().SetKind(MeshKind::Box);
    Frame();
    EXPECT_EQ(view->Scene().Stats().instances, 0);
    EXPECT_EQ(view->Scene().Stats().culled, 1);
    view->Scene().SetCulling(false);  // without the test against the view, drawn as always
    Frame();
    EXPECT_EQ(view->Scene().Stats().instances, 1);
    view->Scene().SetCulling(true);
    bounds.SetCenter({-40.0f, 0.0f, 0.0f});  // now around the part
    Frame();
    EXPECT_EQ(view->Scene().Stats().instances, 1);
}

}  // namespace
}  // namespace window_test
